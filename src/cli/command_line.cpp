#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/convert_command.h"
#include "cli/engine_choice.h"
#include "cli/interrupt_watcher.h"
#include "cli/pdf_tool_command.h"
#include "cli/terminal.h"
#include "cli/usage_error.h"
#include "cli/usage_text.h"
#include "services/conversion/diagnostic_log.h"
#include "utils/helpers.h"

namespace {

const QString programName = QStringLiteral("ferrowick-convert");

// The options; the description, which lists every format, is set only when help is shown.
void describe(QCommandLineParser& parser) {
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {"to", "Output format id or alias.", "FORMAT"},
        {"preset", "Built-in or saved preset id; gives the format when --to is absent.", "ID"},
        {"options", "Option record in its JSON form, e.g. {\"kind\":\"image\",\"quality\":70}.",
         "JSON"},
        {"output-dir", "Write this run's outputs into DIR instead of the usual folder.", "DIR"},
        {"ocr-lang",
         "Text recognition languages joined by +, e.g. eng+deu (default: English and the "
         "desktop's language when installed).",
         "LANGS"},
        {"every-page", "split: one file per page (the default)."},
        {"chunk", "split: N pages per file.", "N"},
        {"ranges", "split: one file per range, e.g. \"1-3, 8-\".", "RANGES"},
        {"level", "compress: screen, ebook (the default), print or lossless.", "LEVEL"},
        {"verbose",
         "Also write diagnostics, and the engine commands as they start, to "
         "standard error."},
    });
    parser.addPositionalArgument("FILE", "Files to convert.", "FILE...");
}

std::optional<QString> valueOf(const QCommandLineParser& parser, const QString& name) {
    return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
}

std::optional<PdfToolKind> toolNamed(const QString& word) {
    return Helpers::enumByName<PdfToolKind>(allPdfToolKinds, word);
}

void refuseOptions(const QCommandLineParser& parser, const QStringList& names,
                   const QString& where) {
    for (const QString& name : names) {
        if (parser.isSet(name)) {
            throw UsageError(QStringLiteral("--%1 cannot be used with %2").arg(name, where));
        }
    }
}

PdfSplitSpec splitSpecFrom(const QCommandLineParser& parser) {
    const int modes =
        int(parser.isSet("every-page")) + int(parser.isSet("chunk")) + int(parser.isSet("ranges"));
    if (modes > 1) {
        throw UsageError(QStringLiteral("choose one of --every-page, --chunk and --ranges"));
    }
    PdfSplitSpec spec;
    if (parser.isSet("chunk")) {
        bool ok = false;
        const int size = parser.value("chunk").toInt(&ok);
        if (!ok || size < PdfSplitSpec::minimumChunkSize || size > PdfSplitSpec::maximumChunkSize) {
            throw UsageError(QStringLiteral("--chunk takes a number of pages from %1 to %2")
                                 .arg(PdfSplitSpec::minimumChunkSize)
                                 .arg(PdfSplitSpec::maximumChunkSize));
        }
        spec = spec.copyWith({.mode = PdfSplitMode::chunk, .chunkSize = size});
    } else if (parser.isSet("ranges")) {
        spec = spec.copyWith({.mode = PdfSplitMode::ranges, .ranges = parser.value("ranges")});
    }
    return spec;
}

// Starts the command the arguments ask for and connects its end to `done`.
template <typename Done>
void startCommand(const QCommandLineParser& parser, ServiceRegistry& registry, Terminal& terminal,
                  InterruptWatcher& interrupts, QObject* owner, Done done) {
    QStringList positional = parser.positionalArguments();
    const auto tool = positional.isEmpty() ? std::nullopt : toolNamed(positional.first());
    if (tool) {
        refuseOptions(parser, {"to", "preset", "options", "ocr-lang"}, positional.first());
        PdfToolCommand::Arguments arguments;
        arguments.kind = *tool;
        arguments.files = positional.mid(1);
        arguments.outputDirectory = valueOf(parser, "output-dir");
        if (*tool == PdfToolKind::split) {
            arguments.splitSpec = splitSpecFrom(parser);
        } else {
            refuseOptions(parser, {"every-page", "chunk", "ranges"}, positional.first());
        }
        if (*tool == PdfToolKind::compress) {
            if (const auto level = valueOf(parser, "level")) {
                arguments.level =
                    Helpers::enumByName<PdfCompressionLevel>(allPdfCompressionLevels, *level);
                if (!arguments.level) {
                    throw UsageError(QStringLiteral("unknown level \"%1\"").arg(*level));
                }
            }
        } else {
            refuseOptions(parser, {"level"}, positional.first());
        }
        auto* command = new PdfToolCommand(registry, terminal, owner);
        QObject::connect(&interrupts, &InterruptWatcher::interrupted, command,
                         &PdfToolCommand::interrupt);
        QObject::connect(command, &PdfToolCommand::finished, owner, done);
        command->start(arguments);
        return;
    }
    refuseOptions(parser, {"every-page", "chunk", "ranges", "level"}, QStringLiteral("--to"));
    ConvertCommand::Arguments arguments;
    arguments.format = valueOf(parser, "to");
    arguments.presetId = valueOf(parser, "preset");
    arguments.optionsJson = valueOf(parser, "options");
    arguments.outputDirectory = valueOf(parser, "output-dir");
    arguments.ocrLanguages = valueOf(parser, "ocr-lang");
    arguments.files = positional;
    auto* command = new ConvertCommand(registry, terminal, owner);
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, command,
                     &ConvertCommand::interrupt);
    QObject::connect(command, &ConvertCommand::finished, owner, done);
    command->start(arguments);
}

int usageError(Terminal& terminal, const QString& message) {
    terminal.err(programName + QStringLiteral(": ") + message);
    return 2;
}

// The PDF tool named as the first argument (`ferrowick-convert merge …`), if any.
std::optional<PdfToolKind> leadingPdfTool(int argc, char** argv) {
    return argc > 1 ? toolNamed(QString::fromLocal8Bit(argv[1])) : std::nullopt;
}

// Writing a PDF takes and frees zlib's few hundred kilobytes of buffers for every stream. By
// default glibc returns freed memory to the kernel as soon as a little has gathered and faults
// it back in on the next take; with the worker thread running, each return also interrupts the
// other cores to flush their address caches. On a 500-page merge that churn cost more than the
// merge itself. A PDF tool run is one short job, so it keeps freed memory for reuse; so do the
// quick program's document jobs, whose text is read, walked and written in buffers of a few
// megabytes that then serve each other. (Not for the full program's conversions: a batch of
// large pictures would keep hundreds of megabytes per thread.) Fixing
// the trim threshold also fixes the size above which a buffer gets a mapping of its own, which
// glibc would otherwise raise as it goes: it is set to the highest value glibc would raise it
// to.
void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    constexpr int keptBytes = 256 * 1024 * 1024;
    constexpr int ownMappingBytes = 32 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptBytes);
    mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
#endif
}

}  // namespace

int runCommandLine(int argc, char** argv, const CommandLineBuild& build) {
    // A PDF tool is over in moments, so it skips what only other work needs: only compress
    // touches pictures, and starting libvips would double what merging or splitting takes.
    const std::optional<PdfToolKind> pdfTool = leadingPdfTool(argc, argv);
    // Without a hand-over this is the full program, which also runs the picture jobs.
    if (pdfTool || build.handOff) {
        keepFreedMemoryForReuse();
    }
    QCoreApplication::setApplicationName(QStringLiteral("Ferrowick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FERROWICK_VERSION));
    // The arguments are parsed before the application object exists, so that a job for the
    // full program is handed over before this one sets up anything it would throw away.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    Terminal terminal;
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        return usageError(terminal, parser.errorText());
    }
    const bool helpOrVersion =
        parser.isSet("help") || parser.isSet("help-all") || parser.isSet("version");
    if (build.handOff && !helpOrVersion &&
        !EngineChoice::documentEnginesSuffice(
            pdfTool, valueOf(parser, "to"), parser.isSet("preset"), parser.positionalArguments())) {
        return build.handOff(argv);
    }
    QCoreApplication app(argc, argv);
    // --help-all would add Qt's own options, of which this program has none worth showing.
    if (parser.isSet("help") || parser.isSet("help-all")) {
        parser.setApplicationDescription(UsageText::description());
        terminal.out(parser.helpText().trimmed());
        return 0;
    }
    if (parser.isSet("version")) {
        terminal.out(QStringLiteral("Ferrowick %1").arg(QStringLiteral(FERROWICK_VERSION)));
        return 0;
    }
    const bool needsImages =
        build.startPictureLibrary &&
        EngineChoice::picturesNeeded(pdfTool, valueOf(parser, "to"), parser.isSet("preset"),
                                     parser.positionalArguments());
    if (needsImages && !build.startPictureLibrary(argv[0])) {
        std::fputs("ferrowick-convert: the image engine (libvips) could not start\n", stderr);
        return 1;
    }

    // Standard output is for results: diagnostics, stack traces included, go to a log file,
    // and to standard error only when asked for.
    const bool verbose = parser.isSet("verbose");
    DiagnosticLog::route({.standardOutput = false,
                          .standardError = verbose,
                          .file = DiagnosticLog::defaultFilePath(),
                          .traces = verbose});

    int exitCode = 0;
    {
        // Each conversion asks the engines what it needs; a warm-up listing everything (and
        // starting the media engine for a PDF's text) would only compete with the work.
        const std::unique_ptr<ServiceRegistry> registry =
            build.makeRegistry({.warmUpCapabilities = false});
        InterruptWatcher interrupts;
        QObject owner;
        try {
            startCommand(parser, *registry, terminal, interrupts, &owner, [&](int code) {
                exitCode = code;
                app.quit();
            });
        } catch (const UsageError& error) {
            return usageError(terminal, error.message());
        }
        app.exec();
    }
    if (needsImages) {
        build.stopPictureLibrary();
    }
    return exitCode;
}
