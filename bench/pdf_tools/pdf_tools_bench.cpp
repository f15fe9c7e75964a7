// Merge, split and compress by PdfToolsService next to the tools a user would otherwise reach
// for: the qpdf command line for merge and split, Ghostscript's pdfwrite presets for each
// compression level. Prints time (median of several runs) and output size side by side, and
// whether the text of every output is still text.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vips/vips8>

#include "services/conversion/output_naming.h"
#include "services/pdf_tools/pdf_tools_service.h"
#include "support/pdf_fixtures.h"

namespace {

constexpr int runs = 3;

struct Measure {
    double milliseconds = 0;
    qint64 bytes = 0;
};

// Median wall time of `runs` runs; `prepare` clears the outputs before each.
Measure measure(const std::function<void()>& prepare, const std::function<qint64()>& run) {
    QList<double> times;
    qint64 bytes = 0;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        bytes = run();
        times.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[runs / 2], bytes};
}

qint64 runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return 0;
}

qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        total += info.size();
    }
    return total;
}

void clearFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

bool textSurvives(const QString& path, const QString& expected) {
    return PdfFixtures::pageText(path, 1).contains(expected);
}

void row(const char* what, const char* peer, const Measure& ours, const Measure& theirs,
         const char* note = "") {
    std::printf("%-26s %10.1f ms %12lld B | %-18s %10.1f ms %12lld B | time ×%.2f size ×%.2f %s\n",
                what, ours.milliseconds, static_cast<long long>(ours.bytes), peer,
                theirs.milliseconds, static_cast<long long>(theirs.bytes),
                ours.milliseconds / theirs.milliseconds,
                static_cast<double>(ours.bytes) / static_cast<double>(theirs.bytes), note);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]) != 0) {
        return 1;
    }
    const QString work =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/pdf-bench";
    clearFolder(work);
    const QString text = work + "/text.pdf";
    const QString photos = work + "/photos.pdf";
    QStringList texts;
    for (int page = 1; page <= 300; ++page) {
        texts.append(QStringLiteral("Bench page %1").arg(page));
    }
    PdfFixtures::writeTextPdf(text, texts);
    QList<PdfFixtures::PhotoPage> pages;
    for (int page = 1; page <= 10; ++page) {
        pages.append({QStringLiteral("Photo page %1").arg(page), 2});
    }
    PdfFixtures::writePhotoPdf(photos, pages, 16);
    std::printf(
        "inputs: text.pdf 300 pages %lld B, photos.pdf 10 pages / 20 photos at 300 ppi %lld B\n\n",
        static_cast<long long>(QFileInfo(text).size()),
        static_cast<long long>(QFileInfo(photos).size()));

    PdfToolsService service;
    const CancelToken token;
    const QString out = work + "/out";
    const auto clear = [&out] { clearFolder(out); };

    const QStringList mergeInputs = {text, photos, text};
    const Measure oursMerge = measure(clear, [&] {
        return service.merge(token, mergeInputs, {}, out + "/merged.pdf").outputBytes;
    });
    const Measure qpdfMerge = measure(clear, [&] {
        runTool("qpdf", QStringList{"--empty", "--pages"} + mergeInputs +
                            QStringList{"--", out + "/merged.pdf"});
        return QFileInfo(out + "/merged.pdf").size();
    });
    row("merge 300+10+300 pages", "qpdf --pages", oursMerge, qpdfMerge);

    const Measure oursSplit = measure(clear, [&] {
        return service
            .split(
                token, text, {},
                [&out](const PdfSplitGroup& group, int) {
                    return OutputNaming::freePath(out, "text " + group.label, "pdf");
                },
                PdfSplitSpec{})
            .outputBytes;
    });
    const Measure qpdfSplit = measure(clear, [&] {
        runTool("qpdf", {"--split-pages", text, out + "/text-%d.pdf"});
        return folderBytes(out);
    });
    row("split 300 pages", "qpdf --split-pages", oursSplit, qpdfSplit);

    const struct {
        PdfCompressionLevel level;
        const char* preset;
    } levels[] = {{PdfCompressionLevel::screen, "/screen"},
                  {PdfCompressionLevel::ebook, "/ebook"},
                  {PdfCompressionLevel::print, "/printer"}};
    for (const auto& [level, preset] : levels) {
        const QString ours = out + "/ours.pdf";
        const QString theirs = out + "/gs.pdf";
        const Measure oursCompress = measure(
            clear, [&] { return service.compress(token, photos, level, {}, ours).outputBytes; });
        const bool oursText = textSurvives(ours, "Photo page 1");
        const Measure gsCompress = measure(clear, [&] {
            runTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                           QStringLiteral("-dPDFSETTINGS=%1").arg(preset), "-sOutputFile=" + theirs,
                           photos});
            return QFileInfo(theirs).size();
        });
        const bool theirText = textSurvives(theirs, "Photo page 1");
        const QString what = "compress " + name(level);
        const QString peer = QStringLiteral("gs %1").arg(preset);
        row(qPrintable(what), qPrintable(peer), oursCompress, gsCompress,
            oursText && theirText ? "(text stays text in both)" : "(TEXT LOST)");
    }
    const Measure oursLossless = measure(clear, [&] {
        return service.compress(token, photos, PdfCompressionLevel::lossless, {}, out + "/l.pdf")
            .outputBytes;
    });
    std::printf("%-26s %10.1f ms %12lld B\n", "compress lossless", oursLossless.milliseconds,
                static_cast<long long>(oursLossless.bytes));
    vips_shutdown();
    return 0;
}
