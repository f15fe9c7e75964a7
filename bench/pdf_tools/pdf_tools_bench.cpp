// Merge, split and compress by PdfToolsService next to the tools a user would otherwise reach
// for: the qpdf command line for merge and split, Ghostscript's pdfwrite presets for each
// compression level. Each pair runs on the same inputs; the counters give the output size and
// whether the text of the output is still text.
//
//   build/bench/ferrowick_pdf_tools_bench [Google Benchmark options]   (bench/pdf_tools/run)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "services/conversion/output_naming.h"
#include "services/image/image_library.h"
#include "services/pdf_tools/pdf_tools_service.h"
#include "support/pdf_fixtures.h"

namespace {

// The inputs, made once for every benchmark: a 300-page text PDF and a 10-page PDF of 20
// photos at 300 ppi.
struct Inputs {
    QTemporaryDir folder;
    QString text;
    QString photos;
    // Just a path at this point; clearOutputs creates the folder before each run.
    QString out;

    Inputs() {
        text = folder.filePath("text.pdf");
        photos = folder.filePath("photos.pdf");
        out = folder.filePath("out");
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
    }
};

// Built on the first call, which comes from inside a benchmark and so after main has set up Qt and
// libvips. As a static it lives until the process exits, when its temporary folder is removed.
Inputs& inputs() {
    static Inputs made;
    return made;
}

// Removes the whole folder and makes it anew: files left by an earlier run would otherwise be
// added to the total that folderBytes returns.
void clearOutputs() {
    QDir(inputs().out).removeRecursively();
    QDir().mkpath(inputs().out);
}

// Counts the files directly in the folder, not those in subfolders; an empty folder gives 0.
qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        total += info.size();
    }
    return total;
}

// Runs a command-line tool to its end and returns only on success. A tool that cannot start, takes
// over ten minutes, crashes or exits with another code than 0 ends the whole benchmark, so a
// failed run cannot pass for a fast one.
void runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        // std::exit still destroys statics, so the folder of inputs is removed on this path too.
        std::exit(1);
    }
}

// Times `job` with empty outputs before each run; the job answers the bytes it wrote.
void timeJob(benchmark::State& state, const std::function<qint64()>& job) {
    qint64 bytes = 0;
    for (auto _ : state) {
        // Deleting the last run's files is left out of the measured time.
        state.PauseTiming();
        clearOutputs();
        state.ResumeTiming();
        bytes = job();
    }
    // The size from the last run; the earlier ones are overwritten.
    state.counters["bytes"] = benchmark::Counter(double(bytes));
}

// Called after the timed loop, on the file its last run left, since outputs are cleared before a
// run and not after it. The counter is 1 when the page's text can still be extracted and 0 when it
// cannot.
void textKept(benchmark::State& state, const QString& path) {
    state.counters["text_kept"] = PdfFixtures::pageText(path, 1).contains("Photo page 1") ? 1 : 0;
}

// Shared by all the service calls; nothing here cancels it.
const CancelToken token;

void MergeFerrowick(benchmark::State& state) {
    PdfToolsService service;
    // The text PDF is listed twice, which makes 300 + 10 + 300 = 610 pages from two files.
    const QStringList sources = {inputs().text, inputs().photos, inputs().text};
    timeJob(state, [&] {
        return service.merge(token, sources, {}, inputs().out + "/merged.pdf").outputBytes;
    });
}

void MergeQpdf(benchmark::State& state) {
    const QStringList sources = {inputs().text, inputs().photos, inputs().text};
    timeJob(state, [&] {
        // --empty starts from a document without pages, and the lone -- ends the list of sources,
        // so the last argument is read as the output.
        runTool("qpdf", QStringList{"--empty", "--pages"} + sources +
                            QStringList{"--", inputs().out + "/merged.pdf"});
        return QFileInfo(inputs().out + "/merged.pdf").size();
    });
}

void SplitFerrowick(benchmark::State& state) {
    PdfToolsService service;
    timeJob(state, [&] {
        return service
            .split(
                token, inputs().text, {},
                [](const PdfSplitGroup& group, int) {
                    // Called for each group of pages to choose its file, inside the folder that is
                    // emptied between runs.
                    return OutputNaming::freePath(inputs().out, "text " + group.label, "pdf");
                },
                PdfSplitSpec{})
            .outputBytes;
    });
}

void SplitQpdf(benchmark::State& state) {
    timeJob(state, [&] {
        // qpdf replaces %d with the page number. It reports no sizes, so the files written are
        // added up afterwards, within the timed job.
        runTool("qpdf", {"--split-pages", inputs().text, inputs().out + "/text-%d.pdf"});
        return folderBytes(inputs().out);
    });
}

void CompressFerrowick(benchmark::State& state, PdfCompressionLevel level) {
    PdfToolsService service;
    const QString output = inputs().out + "/ours.pdf";
    timeJob(state, [&] {
        return service.compress(token, inputs().photos, level, {}, output).outputBytes;
    });
    textKept(state, output);
}

// Ghostscript's nearest preset to each of our levels; it has none without loss.
void CompressGhostscript(benchmark::State& state, const char* preset) {
    const QString output = inputs().out + "/gs.pdf";
    timeJob(state, [&] {
        // -dNOPAUSE and -dBATCH keep Ghostscript from waiting for input after a page or at the
        // end, which would hold runTool until its time limit.
        runTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                       QStringLiteral("-dPDFSETTINGS=%1").arg(preset), "-sOutputFile=" + output,
                       inputs().photos});
        return QFileInfo(output).size();
    });
    textKept(state, output);
}

// Whole documents take long enough that a few runs give a steady median.
void slow(benchmark::internal::Benchmark* benchmark) {
    // One iteration in each of three repetitions gives three separate times, and only their
    // aggregates are printed. The minimum is added to them: 900, 850 and 870 ms give 850.
    benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& values) {
            return *std::min_element(values.begin(), values.end());
        });
}

}  // namespace

BENCHMARK(MergeFerrowick)->Name("merge 300+10+300 pages/ferrowick")->Apply(slow);
BENCHMARK(MergeQpdf)->Name("merge 300+10+300 pages/qpdf --pages")->Apply(slow);
BENCHMARK(SplitFerrowick)->Name("split 300 pages/ferrowick")->Apply(slow);
BENCHMARK(SplitQpdf)->Name("split 300 pages/qpdf --split-pages")->Apply(slow);
// The capture passes the level as the second argument of the function, so one function serves each
// level under its own name.
BENCHMARK_CAPTURE(CompressFerrowick, screen, PdfCompressionLevel::screen)
    ->Name("compress screen/ferrowick")
    ->Apply(slow);
BENCHMARK_CAPTURE(CompressGhostscript, screen, "/screen")
    ->Name("compress screen/gs /screen")
    ->Apply(slow);
BENCHMARK_CAPTURE(CompressFerrowick, ebook, PdfCompressionLevel::ebook)
    ->Name("compress ebook/ferrowick")
    ->Apply(slow);
BENCHMARK_CAPTURE(CompressGhostscript, ebook, "/ebook")
    ->Name("compress ebook/gs /ebook")
    ->Apply(slow);
BENCHMARK_CAPTURE(CompressFerrowick, print, PdfCompressionLevel::print)
    ->Name("compress print/ferrowick")
    ->Apply(slow);
BENCHMARK_CAPTURE(CompressGhostscript, print, "/printer")
    ->Name("compress print/gs /printer")
    ->Apply(slow);
BENCHMARK_CAPTURE(CompressFerrowick, lossless, PdfCompressionLevel::lossless)
    ->Name("compress lossless/ferrowick")
    ->Apply(slow);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!ImageLibrary::start(argv[0])) {
        std::fputs("pdf_tools_bench: libvips could not start\n", stderr);
        return 1;
    }
    // Initialize takes the options it knows out of argv, so the check after it sees only the rest
    // and stops on a mistyped one.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // libvips is stopped only after the last benchmark has run.
    ImageLibrary::stop();
    return 0;
}
