/*
 * Merges, splits and compresses PDFs with qpdf, and counts their pages. A job is dispatched by its
 * kind, its inputs are checked for existence, and the work then runs inside one wrapper that
 * handles cancellation, cleans up and translates errors. Merge and split share one path that
 * copies pages, then form fields, then mends links, and hands the page copies on so bookmarks can
 * follow. Outputs are written to a staged path first and get their final name only on commit.
 * Sources must stay open until the document that took their pages has been written.
 */
#include "services/pdf_tools/pdf_tools_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <vector>

#include "models/pdf_image_policy.h"
#include "services/conversion/diagnostic_log.h"
#include "services/conversion/staged_output.h"
#include "services/pdf/pdf_input_health.h"
#include "services/pdf_tools/pdf_file_writer.h"
#include "services/pdf_tools/pdf_form_carrier.h"
#include "services/pdf_tools/pdf_image_reencoder.h"
#include "services/pdf_tools/pdf_image_use_scanner.h"
#include "services/pdf_tools/pdf_link_mender.h"
#include "services/pdf_tools/pdf_outline_merger.h"
#include "services/pdf_tools/pdf_page_copies.h"
#include "services/pdf_tools/pdf_stream_deduplicator.h"
#include "utils/conversion_exception.h"

namespace {

void report(const PdfToolsService::ProgressCallback& onProgress, std::optional<double> fraction) {
    if (onProgress) {
        onProgress(fraction);
    }
}

void throwIfCancelled(const CancelToken& token) {
    if (token.isCancelled()) {
        throw ConversionCancelledException();
    }
}

// Both separators count, whichever comes last. Without one the index is -1, so the text is
// returned whole from position 0.
QString fileNameOf(const QString& path) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// Pages that share one resource dictionary (or one font or picture dictionary) would each
// carry every picture of the whole set into their own file.
bool pagesShareResources(QPDF& document) {
    std::set<QPDFObjGen> seen;
    auto sharedObject = [&seen](QPDFObjectHandle object) {
        // Inserting fails for an object met before, so the first page using it passes and the
        // second one reports sharing. A direct object belongs to its page alone and never counts.
        return object.isIndirect() && !seen.insert(object.getObjGen()).second;
    };
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        // This also finds resources inherited from the page tree. The false asks for the
        // dictionary as it is; true would give the page a copy of its own and hide the sharing
        // looked for here.
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        if (!resources.isDictionary()) {
            continue;
        }
        if (sharedObject(resources) || sharedObject(resources.getKey("/XObject")) ||
            sharedObject(resources.getKey("/Font"))) {
            return true;
        }
    }
    return false;
}

// Notes whether a content stream holds an inline picture of at least `minimumBytes`.
class InlineImageFinder : public QPDFObjectHandle::ParserCallbacks {
public:
    explicit InlineImageFinder(size_t minimumBytes) : minimumBytes_(minimumBytes) {}

    bool found() const { return found_; }

    void handleObject(QPDFObjectHandle object) override {
        // Once set, the flag stays set, so one finder can go over a page and then its forms. The
        // limit is inclusive: a picture of exactly the minimum size counts.
        found_ = found_ ||
                 (object.isInlineImage() && object.getInlineImageValue().size() >= minimumBytes_);
    }
    void handleEOF() override {}

private:
    size_t minimumBytes_;
    bool found_ = false;
};

// Whether the page, or a form it draws, holds an inline picture of at least `minimumBytes`.
// Content that cannot be read counts as holding none: it is left as it is.
bool drawsInlineImages(QPDFPageObjectHelper& page, size_t minimumBytes) {
    InlineImageFinder finder(minimumBytes);
    try {
        page.parseContents(&finder);
        // The true also reaches forms nested inside other forms. The walk itself cannot be stopped
        // early, so the check inside only spares the parsing once a picture was found.
        page.forEachFormXObject(
            true, [&finder](QPDFObjectHandle& form, QPDFObjectHandle&, const std::string&) {
                if (!finder.found()) {
                    QPDFPageObjectHelper(form).parseContents(&finder);
                }
            });
    } catch (const std::exception&) {
        // This holds even when a large picture was found before the error, so a page that can be
        // read only in part is not rewritten.
        return false;
    }
    return finder.found();
}

// Appends `pages` of `source` to `target`, checking the token between pages, with their form
// fields, and points the links among them at the copies. The copies let bookmarks follow.
PdfPageCopies appendPages(QPDF& target, QPDF& source, const std::vector<QPDFObjectHandle>& pages,
                          PdfFormCarrier& forms, const CancelToken& token) {
    QPDFPageDocumentHelper targetPages(target);
    PdfPageCopies copies;
    std::vector<QPDFObjectHandle> copied;
    copied.reserve(pages.size());
    for (const QPDFObjectHandle& page : pages) {
        throwIfCancelled(token);
        // The false appends the page at the end, which is why its copy can be picked up as the
        // last page right after. The two lists therefore stay parallel: copied[i] is the copy of
        // pages[i].
        targetPages.addPage(QPDFPageObjectHelper(page), false);
        copied.push_back(target.getAllPages().back());
        // If a page is listed twice, the first copy stays registered, so links and bookmarks lead
        // to that one.
        copies.add(page, copied.back());
    }
    // Before the links are mended: carrying the form gives each copy its own annotations.
    forms.carry(source, pages, copied);
    const PdfLinkMender links(source, copies);
    for (size_t i = 0; i < pages.size(); ++i) {
        links.mend(pages[i], copied[i]);
    }
    return copies;
}

}  // namespace

// Runs one operation and gives its failures a common form. A ConversionException passes through
// unchanged; other errors become one, or a cancellation if the token was cancelled meanwhile. Once
// the operation has started, cleanup runs before any exception leaves. The result is held in a
// variable, so the operation must return a value, which is why callers with nothing to return end
// with true.
template <typename Operation>
auto PdfToolsService::_withEngine(const CancelToken* token, const QStringList& inputs,
                                  const std::function<void()>& cleanupOnFailure,
                                  Operation&& operation) -> decltype(operation()) {
    const auto cancelled = [token] { return token && token->isCancelled(); };
    const auto cleanUp = [&cleanupOnFailure] {
        if (cleanupOnFailure) {
            cleanupOnFailure();
        }
    };
    // Nothing has been written yet, so this exit skips the cleanup.
    if (cancelled()) {
        throw ConversionCancelledException();
    }
    try {
        auto result = operation();
        // A cancel that arrives during the last step still counts: the throw is caught by the
        // handlers below, and the cleanup removes the finished output.
        if (cancelled()) {
            throw ConversionCancelledException();
        }
        return result;
    } catch (const ConversionException&) {
        cleanUp();
        throw;
    } catch (const QPDFExc& error) {
        // QPDFExc is itself a std::exception, so its handler must come before the general one, or
        // the name of the file being read would be lost to the message.
        cleanUp();
        // After a cancel the error no longer matters to the user, so it is reported as the
        // cancellation and not as a damaged file.
        if (cancelled()) {
            throw ConversionCancelledException();
        }
        throw _describe(error, inputs);
    } catch (const std::exception& error) {
        cleanUp();
        if (cancelled()) {
            throw ConversionCancelledException();
        }
        throw ConversionException(
            QStringLiteral("The PDF engine could not complete this operation."),
            QStringLiteral("Try again, or use a different file."),
            QString::fromLocal8Bit(error.what()));
    } catch (...) {
        cleanUp();
        if (cancelled()) {
            throw ConversionCancelledException();
        }
        // What lands here is not a std::exception and carries no text, so there is no technical
        // detail to pass along.
        throw ConversionException(
            QStringLiteral("The PDF engine could not complete this operation."),
            QStringLiteral("Try again, or use a different file."));
    }
}

// The usual setup builds a fresh reencoder for each picture from the policy and token handed in
// with it.
PdfToolsService::PdfToolsService()
    : PdfToolsService(
          [](const PdfImageUse& use, const PdfImagePolicy& policy, const CancelToken& token) {
              return PdfImageReencoder(policy, token).process(use);
          }) {}

// An empty function is accepted. It makes compress refuse its jobs, while merge and split never
// call it.
PdfToolsService::PdfToolsService(PictureReencoding reencodePicture)
    : reencodePicture_(std::move(reencodePicture)) {}

PdfToolResult PdfToolsService::run(const PdfToolJob& job, const CancelToken& token,
                                   const OutputNames& names, const RunObserver& observer) const {
    const auto setLabel = [&observer](const QString& label) {
        if (observer.onLabel) {
            observer.onLabel(label);
        }
    };
    switch (job.kind) {
        case PdfToolKind::merge: {
            setLabel(QStringLiteral("Merging %1 documents").arg(job.files.size()));
            QStringList paths;
            for (const FileInfo& file : job.files) {
                paths.append(file.path);
            }
            // Fewer than two files: merge says why before any name is planned.
            const QString outputPath =
                paths.size() < 2 ? QString()
                                 : names.suffixed(job.files.front(), QStringLiteral(" merged"));
            return merge(token, paths, observer.onProgress, outputPath);
        }
        case PdfToolKind::split: {
            // An empty list is refused here too, so front() below has a file to return.
            if (job.files.size() != 1) {
                throw ConversionException(QStringLiteral("Choose the one PDF you want to split."));
            }
            const FileInfo& file = job.files.front();
            setLabel(QStringLiteral("Splitting %1").arg(file.name));
            // Parts are named by the label of their group; the position is offered but not needed.
            const auto pathFor = [&names, &file](const PdfSplitGroup& group, int) {
                return names.numbered(file, group.label);
            };
            return split(token, file.path, observer.onProgress, pathFor, job.splitSpec);
        }
        case PdfToolKind::compress:
            if (job.files.empty()) {
                throw ConversionException(QStringLiteral("Choose one or more PDFs to compress."));
            }
            return _compressEach(job, token, names, observer);
    }
    // Each case above returns or throws, so an empty result comes back only for a kind that is
    // none of the three.
    return {};
}

// Each file is a job of its own with its own cleanup. If the third of five fails or is cancelled,
// the exception ends the loop and the combined result is lost, but the two finished outputs stay
// on disk.
PdfToolResult PdfToolsService::_compressEach(const PdfToolJob& job, const CancelToken& token,
                                             const OutputNames& names,
                                             const RunObserver& observer) const {
    PdfToolResult combined;
    const auto count = static_cast<int>(job.files.size());
    // Counting from 1 lets i serve as the number shown in the label and as the number of files
    // done; the index is one less.
    for (int i = 1; i <= count; ++i) {
        throwIfCancelled(token);
        const FileInfo& file = job.files[static_cast<size_t>(i - 1)];
        if (observer.onLabel) {
            observer.onLabel(
                count == 1
                    ? QStringLiteral("Compressing %1").arg(file.name)
                    : QStringLiteral("Compressing %1 (%2 of %3)").arg(file.name).arg(i).arg(count));
        }
        // One file reports its own progress; several report how many are done.
        const PdfToolResult one = compress(token, file.path, job.compressionLevel,
                                           count == 1 ? observer.onProgress : nullptr,
                                           names.suffixed(file, QStringLiteral(" compressed")));
        combined.outputPaths += one.outputPaths;
        combined.warnings += one.warnings;
        combined.outputBytes += one.outputBytes;
        if (count >= 2) {
            // With four files this reports 0.25, 0.5, 0.75 and 1.0.
            report(observer.onProgress, static_cast<double>(i) / count);
        }
    }
    return combined;
}

// The first input is opened as the target and the other documents are appended to it in order, so
// its own pages, bookmarks and form are the base of the result. The changes are made in memory and
// written to the output path.
PdfToolResult PdfToolsService::merge(const CancelToken& token, const QStringList& inputPaths,
                                     const ProgressCallback& onProgress,
                                     const QString& outputPath) const {
    if (inputPaths.size() < 2) {
        throw ConversionException(
            QStringLiteral("Merging needs at least two PDFs."),
            QStringLiteral("Add another file, or convert them individually instead."));
    }
    _assertReadable(inputPaths);
    report(onProgress, 0.0);
    // Stays empty until the commit, so a failure before that gives the cleanup nothing to delete.
    // The cleanup captures it by reference and sees its value at the time of the failure.
    QString written;
    QStringList repairs;
    _withEngine(
        &token, inputPaths, [&written] { _deleteAll({written}); },
        [&] {
            const qsizetype count = inputPaths.size();
            std::unique_ptr<QPDF> merged = _openInput(inputPaths.first(), repairs);
            // Pages are copied lazily: every source must stay open until the file is written.
            std::vector<std::unique_ptr<QPDF>> sources;
            PdfFormCarrier forms(*merged);
            for (qsizetype i = 1; i < count; ++i) {
                throwIfCancelled(token);
                sources.push_back(_openInput(inputPaths[i], repairs));
                QPDF& source = *sources.back();
                const PdfPageCopies pageCopies =
                    appendPages(*merged, source, source.getAllPages(), forms, token);
                // The page copies belong to this source alone: object numbers repeat between
                // documents, so one map for all sources would mix up their pages.
                PdfOutlineMerger(*merged, source, pageCopies).appendOutlines();
                // Four inputs give 0.25, 0.5 and 0.75 here, and the rest is left for the write.
                report(onProgress, static_cast<double>(i) / static_cast<double>(count));
            }
            throwIfCancelled(token);
            report(onProgress, 0.98);
            _ensureParent(outputPath);
            StagedOutput staged(outputPath);
            PdfFileWriter(token).write(*merged, staged.tempPath(),
                                       PdfFileWriter::Packing::preserve);
            // The path returned by the commit, not the one asked for, is what gets measured,
            // reported and cleaned up.
            written = staged.commit();
            return true;
        });
    report(onProgress, 1.0);
    // A damaged file listed twice is opened twice and can leave the same note twice.
    repairs.removeDuplicates();
    return {
        {written},
        _sizeOf(written),
        QStringList{QStringLiteral("Merged %1 documents into one file.").arg(inputPaths.size())} +
            repairs};
}

// Opens the source once and builds each part as a new document from its page objects. The page
// counts are declared outside the operation because the closing note needs them after the source
// is closed.
PdfToolResult PdfToolsService::split(const CancelToken& token, const QString& inputPath,
                                     const ProgressCallback& onProgress,
                                     const SplitOutputPath& outputPathFor,
                                     const PdfSplitSpec& spec) const {
    _assertReadable({inputPath});
    report(onProgress, 0.0);
    QStringList produced;
    qint64 totalBytes = 0;
    int pageCount = 0;
    int groupCount = 0;
    int pagesHeld = 0;  // summed over the parts, so a page in two parts counts twice
    QStringList repairs;
    _withEngine(
        &token, {inputPath}, [&produced] { _deleteAll(produced); },
        [&] {
            std::unique_ptr<QPDF> source = _openInput(inputPath, repairs);
            const std::vector<QPDFObjectHandle> pages = source->getAllPages();
            pageCount = static_cast<int>(pages.size());
            const QList<PdfSplitGroup> groups = spec.groupsFor(pageCount);
            groupCount = static_cast<int>(groups.size());
            for (const PdfSplitGroup& group : groups) {
                // A five-page file split into 1-3 and 3-5 gives 3 + 3 = 6.
                pagesHeld += static_cast<int>(group.pages.size());
            }
            if (groups.isEmpty()) {
                throw ConversionException(
                    QStringLiteral("No pages matched \"%1\".").arg(spec.ranges),
                    QStringLiteral("This PDF has %1 page%2.")
                        .arg(pageCount)
                        .arg(pageCount == 1 ? QString() : QStringLiteral("s")));
            }
            // This is done once on the source, before any page is copied, so each part takes over
            // resources already trimmed to what its pages use.
            if (pagesShareResources(*source)) {
                QPDFPageDocumentHelper(*source).removeUnreferencedResources();
            }
            QPDFObjectHandle info = source->getTrailer().getKey("/Info");

            // Every part is staged first and only then moved into place, so a failure on any
            // part leaves no part behind under a final name.
            std::vector<std::unique_ptr<StagedOutput>> staged;
            for (int i = 0; i < groupCount; ++i) {
                throwIfCancelled(token);
                const QString path = outputPathFor(groups[i], i);
                _ensureParent(path);
                staged.push_back(std::make_unique<StagedOutput>(path));
                // A part lives for one pass of the loop, so it has to be written before the pass
                // ends. Only its staged output is kept for the commit.
                QPDF part;
                part.setSuppressWarnings(true);
                part.emptyPDF();
                std::vector<QPDFObjectHandle> partPages;
                for (const int index : groups[i].pages) {
                    // Group pages are 0-based positions in the source, used directly as indexes.
                    partPages.push_back(pages[static_cast<size_t>(index)]);
                }
                // Links to pages of the same part keep working; others lose their target.
                PdfFormCarrier forms(part);
                const PdfPageCopies pageCopies =
                    appendPages(part, *source, partPages, forms, token);
                PdfOutlineMerger(part, *source, pageCopies,
                                 PdfOutlineMerger::Selection::onlyCopiedPages)
                    .appendOutlines();
                // Each part gets its own copy of the source's document information. The indirect
                // check is needed because copyForeignObject accepts only indirect objects.
                if (info.isDictionary() && info.isIndirect()) {
                    part.getTrailer().replaceKey("/Info", part.copyForeignObject(info));
                }
                PdfFileWriter(token).write(part, staged.back()->tempPath(),
                                           PdfFileWriter::Packing::preserve);
                // This reaches 1.0 once the last part is written, shortly before the files get
                // their final names.
                report(onProgress, static_cast<double>(i + 1) / static_cast<double>(groupCount));
            }
            // Last chance to stop before anything appears under a final name. A later cancel is
            // noticed by the wrapper, which deletes the parts already committed.
            throwIfCancelled(token);
            for (const auto& part : staged) {
                // Each path is recorded right after its commit, so if the third commit fails, the
                // cleanup knows the first two files.
                produced.append(part->commit());
                totalBytes += _sizeOf(produced.last());
            }
            return true;
        });
    // Every part holds one page exactly when the parts hold as many pages as there are parts.
    const QString note =
        groupCount == pageCount && pagesHeld == groupCount
            ? QStringLiteral("Produced %1 single-page files.").arg(pageCount)
            : QStringLiteral("Produced %1 files covering %2 pages.").arg(groupCount).arg(pagesHeld);
    return {produced, totalBytes, QStringList{note} + repairs};
}

PdfToolResult PdfToolsService::compress(const CancelToken& token, const QString& inputPath,
                                        PdfCompressionLevel level,
                                        const ProgressCallback& onProgress,
                                        const QString& outputPath) const {
    // Checked before the input is looked at, since without a reencoder no file could be handled.
    if (!reencodePicture_) {
        throw UnsupportedFormatException(
            QStringLiteral("PDFs cannot be compressed by this program."));
    }
    _assertReadable({inputPath});
    // No fraction is tracked while compressing, so the caller hears "unknown" now and 1.0 at the
    // end.
    report(onProgress, std::nullopt);
    QString written;
    PdfImageReport imageReport;
    QStringList repairs;
    _withEngine(
        &token, {inputPath}, [&written] { _deleteAll({written}); },
        [&] {
            std::unique_ptr<QPDF> document = _openInput(inputPath, repairs);
            const PdfImagePolicy policy = PdfImagePolicy::forLevel(level);
            // Tidying must come before the scan: it turns large inline pictures into objects and
            // points repeated ones at a single stream, so the scan works on the document as it
            // will be written.
            _tidy(*document, policy, token);
            const std::vector<PdfImageUse> uses = PdfImageUseScanner(token).scan(*document);
            for (const PdfImageUse& use : uses) {
                throwIfCancelled(token);
                imageReport.images.append(reencodePicture_(use, policy, token));
            }
            throwIfCancelled(token);
            _ensureParent(outputPath);
            StagedOutput staged(outputPath);
            PdfFileWriter(token).write(*document, staged.tempPath(), PdfFileWriter::Packing::tight);
            written = staged.commit();
            return true;
        });
    report(onProgress, 1.0);
    return {{written}, _sizeOf(written), QStringList{_compressionNote(imageReport)} + repairs};
}

// The steps build on each other. Inline pictures are moved out first, then unused resources are
// dropped, and only then are equal streams joined, so a logo written inline on every page can end
// up stored once.
void PdfToolsService::_tidy(QPDF& document, const PdfImagePolicy& policy,
                            const CancelToken& token) {
    QPDFPageDocumentHelper pages(document);
    if (policy.lossyAllowed) {
        // Pictures written into the page's content are moved out into objects of their own,
        // so the level's policy can reach them like any other picture. Small ones stay: a few
        // kilobytes is where the PDF format itself advises writing pictures inline.
        for (QPDFPageObjectHelper& page : pages.getAllPages()) {
            throwIfCancelled(token);
            // Moving rewrites the page's content, so pages without such pictures keep theirs.
            if (drawsInlineImages(page, inlineImageBytesWorthMoving)) {
                page.externalizeInlineImages(inlineImageBytesWorthMoving);
            }
        }
    }
    // Fonts and pictures a page lists but never draws; the writer leaves out whatever is then
    // no longer referred to.
    pages.removeUnreferencedResources();
    // The number of replaced references is not needed here, so the return value is dropped.
    PdfStreamDeduplicator(token).deduplicate(document);
}

// An unusable verdict and a thrown error both end as no count, so a caller can try a path without
// handling exceptions.
std::optional<int> PdfToolsService::pageCount(const QString& path) const {
    try {
        const PdfInputHealth::Opened opened = PdfInputHealth::open(path);
        return opened.usable() ? std::optional<int>(opened.pageCount) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString PdfToolsService::_compressionNote(const PdfImageReport& report) {
    const int count = report.imageCount();
    const int changed = report.changedCount();
    if (count == 0) {
        return QStringLiteral(
            "This document has no images to recompress, so only its data streams were "
            "tightened.");
    }
    // Images were found but the report counts none as changed, so no saving is claimed.
    if (changed == 0) {
        return QStringLiteral(
                   "All %1 images are already at or below the target quality, so none were "
                   "re-encoded.")
            .arg(count);
    }
    const qint64 before = report.bytesBefore();
    const qint64 after = report.bytesAfter();
    // Guards the division against zero and keeps a saving from being claimed when the total did
    // not shrink; such a run gets the plain sentence at the end.
    if (before > 0 && after < before) {
        // From 1000 bytes down to 400 this is 600 / 1000 * 100 = 60, so the note says 60%.
        const double percent =
            static_cast<double>(before - after) / static_cast<double>(before) * 100.0;
        return QStringLiteral("Recompressed %1 of %2 images, cutting their stored size by %3%.")
            .arg(changed)
            .arg(count)
            .arg(static_cast<long long>(std::round(percent)));
    }
    return QStringLiteral("Recompressed %1 of %2 images.").arg(changed).arg(count);
}

// Opens one input and hands its ownership to the caller. A repaired file is used like a sound one,
// but adds a note to the caller's list, which follows the summary line in the result.
std::unique_ptr<QPDF> PdfToolsService::_openInput(const QString& path, QStringList& repairs) {
    PdfInputHealth::Opened opened = PdfInputHealth::require(
        path, QStringLiteral("This PDF could not be processed."), QStringLiteral("PDF tools"));
    if (opened.verdict == PdfInputHealth::Verdict::repaired) {
        repairs.append(PdfInputHealth::repairedNote(path));
    }
    // The move must be spelled out: the document is a member of a local object, which a return
    // does not move by itself.
    return std::move(opened.document);
}

// Only existence is checked; whether the content is a PDF shows when it is opened. Going through
// all paths up front means a missing third file is reported before any time is spent on the first.
void PdfToolsService::_assertReadable(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            throw UnreadableInputException(
                QStringLiteral("Could not find \"%1\".").arg(fileNameOf(path)),
                QStringLiteral("It may have been moved or deleted."));
        }
    }
}

void PdfToolsService::_ensureParent(const QString& path) {
    // A failure shows up as a failed write, which says more than a failed mkpath.
    QDir().mkpath(QFileInfo(path).absolutePath());
}

// A file that is not there counts as 0 bytes, so adding up sizes cannot fail.
qint64 PdfToolsService::_sizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

void PdfToolsService::_deleteAll(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!path.isEmpty()) {
            // The result is ignored: this runs while another error is being handled, and that
            // error is the one to report.
            QFile::remove(path);
        }
    }
}

// Logs the technical text and builds the exception for the wrapper to throw. In a merge of two
// files, an error naming the second gives a hint about that file; if the name matches neither, the
// advice stays general.
ConversionException PdfToolsService::_describe(const QPDFExc& error, const QStringList& inputs) {
    // A fault met after the file opened: the document is damaged deeper than its structure.
    // qpdf names the file it was reading; with one input it can only be that one.
    const QString words = QString::fromLocal8Bit(error.what());
    DiagnosticLog::writeFailure(QStringLiteral("PDF tools could not process %1: %2")
                                    .arg(inputs.join(QStringLiteral(", ")), words));
    // Decoded to a QString so that it can be compared with the input paths. The match is exact,
    // and a name that is not among the inputs is dropped.
    const QString reading = QFile::decodeName(error.getFilename().c_str());
    QString culprit = inputs.contains(reading) ? reading : QString();
    if (culprit.isEmpty() && inputs.size() == 1) {
        culprit = inputs.first();
    }
    if (culprit.isEmpty()) {
        return ConversionException(QStringLiteral("This PDF could not be processed."),
                                   QStringLiteral("Try again, or use a different file."), words);
    }
    return ConversionException(QStringLiteral("This PDF could not be processed."),
                               PdfInputHealth::hintFor(PdfInputHealth::Verdict::damaged, culprit),
                               words);
}
