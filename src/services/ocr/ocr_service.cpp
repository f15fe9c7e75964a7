/*
 * Turns a picture or PDF into recognised text or a searchable PDF. run() checks the preconditions,
 * settles the languages and hands one Run to the picture path or the PDF path. Both loop over
 * pages through _recognise, which adds to the Run's tally, and both end in _finish. In searchable
 * mode each recognised page leaves a layer file that the writer given to _finish reads, so the Run
 * holding those files must live until the output is written. An OcrUnavailableException from the
 * engine or the picture reader is rethrown as a ConversionException with the same message.
 */
#include "services/ocr/ocr_service.h"

#include <QFileInfo>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "services/conversion/diagnostic_log.h"
#include "services/conversion/finished_output.h"
#include "services/ocr/picture_pages.h"
#include "services/ocr/recognition_languages.h"
#include "services/pdf/pdf_input_health.h"
#include "services/pdf/pdf_page_renderer.h"
#include "services/pdf/pdf_writer.h"

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// A page of `points` rendered at 200 dpi (2.78 pixels per point), the longer side brought
// down to 5000 pixels, each side at least 1 pixel.
QSize renderPixels(const QSizeF& points) {
    double width = points.width() * OcrService::renderDpi / 72.0;
    double height = points.height() * OcrService::renderDpi / 72.0;
    // Taken before either side changes, so that both shrink by the same factor. A page of 2384 x
    // 3370 points comes to about 6622 x 9361 pixels and is reduced to 3537 x 5000; one of 595 x
    // 842 stays under the cap at 1653 x 2339.
    const double longer = std::max(width, height);
    if (longer > OcrService::maxRenderedSide) {
        width *= OcrService::maxRenderedSide / longer;
        height *= OcrService::maxRenderedSide / longer;
    }
    // Rounding could take the short side of a very thin page to 0, which would leave no picture to
    // render.
    return {std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height)))};
}

// Logs the path and the technical cause, then returns the general message for the caller to throw;
// the cause goes to the log only.
ConversionException cannotOpen(const QString& path, const QString& problem) {
    DiagnosticLog::writeFailure(QStringLiteral("OCR could not open %1: %2").arg(path, problem));
    return ConversionException(QStringLiteral("This PDF could not be opened for recognition."),
                               QStringLiteral("It may be damaged or password-protected."));
}

ConversionException cannotRender(const QString& path, const QString& problem) {
    DiagnosticLog::writeFailure(QStringLiteral("OCR could not render %1: %2").arg(path, problem));
    return ConversionException(
        QStringLiteral("The pages of this PDF could not be rendered for recognition."),
        QStringLiteral("Rendering needs the system PDF renderer; some protected files refuse "
                       "it. Try converting the PDF to images first."));
}

// Where a picture goes on its page, in points from the page's top-left corner, and the page
// size: the picture's own size at the resolution it states when that is a scan's, otherwise
// fitted into A4 with margins as pictures-to-PDF pages are (landscape for wide pictures).
struct PictureLayout {
    QSizeF page;
    QRectF box;
};

PictureLayout layoutFor(const QSize& pixels, double dotsPerInch) {
    // An unknown resolution arrives as 0 and so falls through to the A4 fit. At 300 dpi a picture
    // of 2480 x 3508 pixels gets a page of about 595 x 842 points, which it fills without margins.
    if (dotsPerInch >= OcrService::leastPageDpi) {
        const QSizeF page(pixels.width() * 72.0 / dotsPerInch,
                          pixels.height() * 72.0 / dotsPerInch);
        return {page, QRectF(QPointF(0, 0), page)};
    }
    // A square picture counts as portrait.
    const bool landscape = pixels.width() > pixels.height();
    const QSizeF page = landscape ? QSizeF(PdfWriter::a4Height, PdfWriter::a4Width)
                                  : QSizeF(PdfWriter::a4Width, PdfWriter::a4Height);
    const double margin = PdfWriter::pictureMargin;
    const QSizeF room(page.width() - 2 * margin, page.height() - 2 * margin);
    // The smaller ratio keeps the whole picture inside the margins with its proportions intact. It
    // may exceed 1, so a small picture is enlarged. The room left over in the other direction is
    // split evenly below, which centres the picture.
    const double scale = std::min(room.width() / pixels.width(), room.height() / pixels.height());
    const QSizeF size(pixels.width() * scale, pixels.height() * scale);
    return {page, QRectF(QPointF(margin + (room.width() - size.width()) / 2,
                                 margin + (room.height() - size.height()) / 2),
                         size)};
}

}  // namespace

OcrService::OcrService(OcrEngine& engine, PageRenderLimits renderLimits)
    : engine_(engine), renderLimits_(renderLimits) {}

ConversionResult OcrService::run(const ConversionRequest& request, bool searchable, int pageLimit) {
    // Checked before isAvailable(), whose first call may spend time loading a native library.
    request.checkCancelled();
    if (!engine_.isAvailable()) {
        throw OcrRoute::unavailable();
    }
    if (!QFileInfo(request.input.path).isFile()) {
        throw UnreadableInputException(QStringLiteral("The source file is no longer there."));
    }
    // Languages are resolved once against the installed ones, so that each page of the run is read
    // with the same set. The Run only refers to the request, which has to outlive it.
    Run run{.request = request,
            .searchable = searchable,
            .languages =
                RecognitionLanguages::resolve(request.ocrLanguages, engine_.installedLanguages())};
    if (request.input.kind == MediaKind::image) {
        return _recognisePictures(run, pageLimit);
    }
    return _recognisePdf(run, pageLimit);
}

ConversionResult OcrService::_recognisePictures(Run& run, int pageLimit) const {
    const ConversionRequest& request = run.request;
    std::optional<PicturePages> pictures;
    try {
        pictures.emplace(request.input.path);
    } catch (const OcrUnavailableException& error) {
        // No page has been reached yet, so the hint goes out without a page number.
        throw ConversionException(error.message(), error.hint());
    }
    const int count = pictures->count();
    // Checked before the first page is decoded, so that an oversized file costs no recognition.
    _assertWithinLimit(count, pageLimit);

    QList<SearchablePdf::PicturePage> pages;
    for (int i = 0; i < count; ++i) {
        request.checkCancelled();
        PicturePages::Page page;
        try {
            // The embeddable copy is asked for only when a PDF page will show it; for text output
            // that encoding would be wasted.
            page = pictures->page(i, run.searchable);
        } catch (const OcrUnavailableException& error) {
            throw ConversionException(error.message(), _pageHint(error, i, count));
        }
        if (!run.searchable) {
            // The empty layer path tells the engine to write no text layer.
            _recognise(run, page.upright, page.dotsPerInch, {}, i, count, double(i + 1) / count);
            continue;
        }
        const QString layerPath = TemporaryFile::pathFor(
            request, QStringLiteral("ocr-layer-%1-").arg(i + 1), QStringLiteral("pdf"));
        // Registered before the engine runs, so that a layer left half-written by a failure is
        // removed as well.
        run.intermediates.emplace_back(layerPath);
        _recognise(run, page.upright, page.dotsPerInch, layerPath, i, count, double(i + 1) / count);

        // The page showing the picture, on its own, so that only one picture is ever held.
        const PictureLayout layout = layoutFor(page.upright.size(), page.dotsPerInch);
        const QString pagePath = TemporaryFile::pathFor(
            request, QStringLiteral("ocr-page-%1-").arg(i + 1), QStringLiteral("pdf"));
        run.intermediates.emplace_back(pagePath);
        PdfWriter writer;
        // The layout was computed from the upright size because the embeddable bytes may be the
        // stored JPEG itself, whose pixels can still lie on their side.
        writer.addPage(layout.page);
        writer.drawPicture(page.embeddable, layout.box);
        writer.save(pagePath);
        // The layout measures down from the top edge, while this rectangle measures up from the
        // bottom edge. On a page 842 points high, a box reaching from 100 to 500 below the top
        // starts 842 - 500 = 342 above the bottom.
        const QRectF fromBottom(layout.box.left(), layout.page.height() - layout.box.bottom(),
                                layout.box.width(), layout.box.height());
        pages.append({pagePath, layerPath, fromBottom});
    }

    // Judged over the whole file, so blank pages are accepted as long as some page gave a word.
    _assertFoundText(run.tally);
    const QStringList warnings = _warnings(run.tally);
    // The lambda captures locals by reference, which holds because _finish calls it, if at all,
    // before returning.
    return _finish(run, warnings, [&] {
        return SearchablePdf::assemble(request.outputPath, pages, _writingProgress(request));
    });
}

ConversionResult OcrService::_recognisePdf(Run& run, int pageLimit) const {
    const ConversionRequest& request = run.request;
    const QString& path = request.input.path;
    // A damaged file would otherwise be recognised from whatever pages survive.
    const PdfInputHealth::Opened health = PdfInputHealth::require(
        path, QStringLiteral("This PDF could not be opened for recognition."),
        QStringLiteral("OCR"));
    _assertWithinLimit(health.pageCount, pageLimit);

    // A page with text of its own keeps it: recognising its picture would only lay a worse
    // copy of that text over it.
    const QList<int> withText = run.searchable ? _pagesWithText(path) : QList<int>();
    // For text output withText is empty, so this stops only searchable runs. The test for a count
    // above 0 keeps a PDF without pages from matching as 0 == 0.
    if (health.pageCount > 0 && withText.size() == health.pageCount) {
        throw ConversionException(
            QStringLiteral("Every page of this PDF already has text, so there is nothing to "
                           "recognise."),
            QStringLiteral("Convert it to TXT to get its text."));
    }

    PageRenderProcess renderer(request.cancelToken, renderLimits_);
    try {
        renderer.open(path);
    } catch (const ConversionCancelledException&) {
        // Passed on unchanged, so that a cancelled run is not reported as a damaged file.
        throw;
    } catch (const ConversionException& error) {
        throw cannotOpen(path,
                         error.message() + QLatin1Char(' ') + error.causedBy().value_or(QString()));
    }
    const int pageCount = renderer.pageCount();
    // 0-based indexes in the whole document. If pages 0 and 2 of five have text, this becomes 1,
    // 3, 4.
    QList<int> toRecognise;
    for (int index = 0; index < pageCount; ++index) {
        if (!withText.contains(index)) {
            toRecognise.append(index);
        }
    }
    if (toRecognise.isEmpty()) {
        throw ConversionException(
            QStringLiteral("No pages to recognise in %1.").arg(request.input.name));
    }

    QMap<int, QString> layers;
    const int count = int(toRecognise.size());
    for (int k = 0; k < count; ++k) {
        const int index = toRecognise[k];
        request.checkCancelled();
        // One page picture in memory at a time: it goes when this iteration ends.
        QImage picture;
        QSize pixels;
        QSizeF points;
        try {
            // Inside the try because asking for the size can fail just as rendering can.
            points = renderer.pageSizePoints(index);
            // PDFium gives a page without a usable box the US Letter size; so do we.
            if (points.isEmpty()) {
                points = QSizeF(612, 792);
            }
            pixels = renderPixels(points);
            picture = renderer.render(index, pixels);
        } catch (const ConversionException&) {
            // These already carry a message for the user; other standard exceptions are logged and
            // replaced by the general rendering message.
            throw;
        } catch (const std::exception& error) {
            throw cannotRender(path, errorText(error));
        }
        if (picture.isNull()) {
            throw ConversionException(
                QStringLiteral("Page %1 could not be rendered for recognition.").arg(index + 1));
        }
        // Worked out from the pixels actually rendered, since the cap on the longer side can lower
        // the resolution. The page of 2384 points rendered 3537 pixels wide gives 107 dpi, not
        // 200, and the engine must be told that for the layer to match the page's size.
        const double dotsPerInch = pixels.width() * 72.0 / points.width();
        QString layerPath;
        if (run.searchable) {
            layerPath = TemporaryFile::pathFor(
                request, QStringLiteral("ocr-layer-%1-").arg(index + 1), QStringLiteral("pdf"));
            run.intermediates.emplace_back(layerPath);
            // Keyed by the page's place in the source PDF; pages that kept their own text have no
            // entry.
            layers.insert(index, layerPath);
        }
        // The page number in error hints follows the document while progress follows the work.
        // With 1, 3, 4 to recognise out of five, the first call says page 2 of 5 and reports one
        // third done.
        _recognise(run, picture, dotsPerInch, layerPath, index, pageCount, double(k + 1) / count);
    }

    _assertFoundText(run.tally);
    QStringList warnings = _warnings(run.tally);
    if (withText.size() == 1) {
        warnings.append(QStringLiteral("1 page already had text and was left as it was."));
    } else if (withText.size() > 1) {
        warnings.append(QStringLiteral("%1 pages already had text and were left as they were.")
                            .arg(withText.size()));
    }
    return _finish(run, warnings, [&] {
        return SearchablePdf::overlay(request.outputPath, path, layers, _writingProgress(request));
    });
}

// Text output is written straight from the tally and never calls writeSearchable.
ConversionResult OcrService::_finish(const Run& run, const QStringList& warnings,
                                     const std::function<WrittenFile()>& writeSearchable) {
    const ConversionRequest& request = run.request;
    if (!run.searchable) {
        // Pages are separated by a blank line. A page without words still adds its empty text, so
        // it shows as extra blank lines between its neighbours.
        return FinishedOutput::write(run.tally.texts.join(QStringLiteral("\n\n")).toUtf8(), request,
                                     warnings);
    }
    // The last chance to cancel before the output is begun, as the loops check only ahead of each
    // page.
    request.checkCancelled();
    try {
        return FinishedOutput::written(writeSearchable(), request, warnings);
    } catch (const OcrUnavailableException& error) {
        throw ConversionException(error.message(), error.hint());
    }
}

QList<int> OcrService::_pagesWithText(const QString& path) {
    PdfPageRenderer reader;
    try {
        reader.open(path);
    } catch (const ConversionException& error) {
        // Prefers the underlying cause for the log and falls back to the message when none was
        // recorded.
        throw cannotOpen(path, error.causedBy().value_or(error.message()));
    }
    QList<int> pages;
    for (int index = 0; index < reader.pageCount(); ++index) {
        // Text made only of white space counts as none, so such a page is still recognised.
        if (!reader.pageText(index).trimmed().isEmpty()) {
            pages.append(index);
        }
    }
    return pages;
}

// The tally changes only after the engine has succeeded, and progress is reported last, when the
// page is fully counted.
void OcrService::_recognise(Run& run, const QImage& picture, double dotsPerInch,
                            const QString& layerPath, int index, int count, double done) const {
    OcrPage page;
    try {
        page = engine_.recognizePicture(
            picture,
            {.languages = run.languages, .dotsPerInch = dotsPerInch, .textLayerPath = layerPath});
    } catch (const OcrUnavailableException& error) {
        throw ConversionException(error.message(), _pageHint(error, index, count));
    }
    const QList<OcrWord> words = page.words();
    run.tally.words += words.size();
    for (const OcrWord& word : words) {
        // A confidence that is not a number compares false, so it is not counted as low.
        if (word.confidence < lowConfidence) {
            ++run.tally.lowConfidenceWords;
        }
    }
    // Counts recognised pages only, so the page total in the warnings leaves out those skipped for
    // having text.
    ++run.tally.pages;
    run.tally.texts.append(page.text());
    // After 3 of 10 pages the bar stands at 0.95 * 0.3 = 0.285.
    run.request.report(recognitionShare * done);
}

void OcrService::_assertFoundText(const Tally& tally) {
    if (tally.words == 0) {
        throw ConversionException(
            QStringLiteral("No text was found in this file."),
            QStringLiteral("It may be blank, or the text may be too small or faint to recognise."));
    }
}

// The first warning is present on each run; the others depend on the tally. A single page gets no
// page count.
QStringList OcrService::_warnings(const Tally& tally) {
    QStringList warnings{
        QStringLiteral("Text recognition is best-effort: check anything important.")};
    if (tally.lowConfidenceWords > 0) {
        warnings.append(QStringLiteral("%1 word(s) were recognised with low confidence.")
                            .arg(tally.lowConfidenceWords));
    }
    if (tally.pages > 1) {
        warnings.append(QStringLiteral("Recognised %1 pages.").arg(tally.pages));
    }
    return warnings;
}

// The returned function keeps a reference to the request and must not outlive it. It continues
// where recognition stopped: a share of 0.5 reports 0.95 + 0.05 * 0.5 = 0.975. Clamping keeps a
// share outside 0 to 1 from moving the bar back into the recognition part or past the end.
SearchablePdf::Progress OcrService::_writingProgress(const ConversionRequest& request) {
    return [&request](double share) {
        request.report(recognitionShare + (1 - recognitionShare) * std::clamp(share, 0.0, 1.0));
    };
}

void OcrService::_assertWithinLimit(int pageCount, int pageLimit) {
    // A limit below 1 means no limit. The limit itself is allowed: with 50, a file of 50 pages
    // passes and one of 51 is refused.
    if (pageLimit < 1 || pageCount <= pageLimit) {
        return;
    }
    throw ConversionException(
        QStringLiteral("This PDF has %1 pages, more than the %2 that can be recognised at once.")
            .arg(pageCount)
            .arg(pageLimit),
        QStringLiteral("Split it with the PDF tools and recognise the parts."));
}

// Puts the page's place ahead of the engine's own hint, as in "Page 2 of 5." for index 1. A
// one-page input gets no place, and without a hint either the result is empty rather than a blank
// string.
std::optional<QString> OcrService::_pageHint(const OcrUnavailableException& error, int index,
                                             int count) {
    QStringList parts;
    if (count > 1) {
        parts.append(QStringLiteral("Page %1 of %2.").arg(index + 1).arg(count));
    }
    if (error.hint()) {
        parts.append(*error.hint());
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QLatin1Char(' '));
}
