// ferrowick-convert: Ferrowick's converter on the command line. It drives the same draft,
// queue, settings and history as the window, so a batch behaves exactly as it would there.
#include <vips/vips8>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include "cli/convert_command.h"
#include "cli/interrupt_watcher.h"
#include "cli/terminal.h"
#include "cli/usage_error.h"
#include "state/service_registry.h"
#include "utils/process_environment.h"

namespace {

const char* const programName = "ferrowick-convert";

struct Parsed {
    ConvertCommand::Arguments arguments;
};

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Converts files on this machine with Ferrowick's engines.\n\n"
        "  ferrowick-convert --to FORMAT [--preset ID] [--options JSON] [--output-dir DIR] FILE...\n\n"
        "FORMAT is an output format id or alias (jpg, jpeg, png, webp, heic, avif, gif, bmp, tiff,\n"
        "pdf, pdfocr, docx, txt, md, mp3, wav, m4a, aac, flac, ogg, opus, mp4, mov, webm).\n"
        "Exit codes: 0 every file converted, 1 a file failed or was cancelled, 2 a usage error\n"
        "or no file accepted, 130 interrupted with Ctrl+C."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("to"), QStringLiteral("Output format id or alias."),
                      QStringLiteral("FORMAT")});
    parser.addOption({QStringLiteral("preset"),
                      QStringLiteral("Built-in or saved preset id; gives the format when --to is absent."),
                      QStringLiteral("ID")});
    parser.addOption({QStringLiteral("options"),
                      QStringLiteral("Option record in its JSON form, e.g. {\"kind\":\"image\",\"quality\":70}."),
                      QStringLiteral("JSON")});
    parser.addOption({QStringLiteral("output-dir"),
                      QStringLiteral("Write this run's outputs into DIR instead of the usual folder."),
                      QStringLiteral("DIR")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files to convert."),
                                 QStringLiteral("FILE..."));
}

std::optional<QString> valueOf(const QCommandLineParser& parser, const QString& name) {
    return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
}

int usageError(Terminal& terminal, const QString& message) {
    terminal.err(QStringLiteral("%1: %2").arg(QLatin1String(programName), message));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ProcessEnvironment::limitOpenMpThreads(argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ferrowick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FERROWICK_VERSION));
    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]) != 0) {
        vips_error_exit("could not start the image engine");
    }

    Terminal terminal;
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(app.arguments())) {
        return usageError(terminal, parser.errorText());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        terminal.out(parser.helpText().trimmed());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        terminal.out(QStringLiteral("Ferrowick %1").arg(QStringLiteral(FERROWICK_VERSION)));
        return 0;
    }

    ConvertCommand::Arguments arguments;
    arguments.format = valueOf(parser, QStringLiteral("to"));
    arguments.presetId = valueOf(parser, QStringLiteral("preset"));
    arguments.optionsJson = valueOf(parser, QStringLiteral("options"));
    arguments.outputDirectory = valueOf(parser, QStringLiteral("output-dir"));
    arguments.files = parser.positionalArguments();

    int exitCode = 0;
    {
        ServiceRegistry registry;
        ConvertCommand command(registry, terminal);
        InterruptWatcher interrupts;
        QObject::connect(&interrupts, &InterruptWatcher::interrupted, &command,
                         &ConvertCommand::interrupt);
        QObject::connect(&command, &ConvertCommand::finished, &app, [&](int code) {
            exitCode = code;
            app.quit();
        });
        try {
            command.start(arguments);
        } catch (const UsageError& error) {
            return usageError(terminal, error.message());
        }
        app.exec();
    }
    vips_shutdown();
    return exitCode;
}
