// ferrowick: the desktop window. A second launch hands its files to the window already open
// and ends; the first one opens the window.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <cstdio>

#include "app/screenshot_tour.h"
#include "services/desktop/file_service.h"
#include "services/desktop/launch_service.h"
#include "services/image/image_library.h"
#include "state/draft_notifier.h"
#include "state/service_registry.h"
#include "ui/screens/ferrowick_app.h"
#include "ui/widgets/qt_file_dialogs.h"
#include "ui/widgets/snack_bar_host.h"

namespace {

// Milliseconds since the kernel started this process (before the dynamic loader and Qt's
// libraries), from /proc; -1 where that cannot be read.
long long msSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return static_cast<long long>((upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000);
}

// For tests that drive the real program from outside: with FERROWICK_ECHO_WINDOW set, every
// snack-bar message and every change of the draft's file list is printed on standard output.
void echoWindow(FerrowickApp& root, ServiceRegistry& registry) {
    QObject::connect(&root.window().snackBars(), &SnackBarHost::messageShown, &root,
                     [](const QString& message) {
                         std::printf("message: %s\n", qPrintable(message));
                         std::fflush(stdout);
                     });
    QObject::connect(&registry.draft(), &DraftNotifier::changed, &root, [&registry] {
        QStringList paths;
        for (const FileInfo& file : registry.draft().state().files) {
            paths.append(file.path);
        }
        std::printf("files: %s\n", qPrintable(paths.join(QLatin1Char('|'))));
        std::fflush(stdout);
    });
}

// The arguments after the program's name, decoded the way Qt decodes them.
QStringList programArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication::setApplicationName(QStringLiteral("Ferrowick"));
    QApplication::setApplicationVersion(QStringLiteral(FERROWICK_VERSION));
    // The desktop entry's name, by which Wayland compositors find the window's icon and name.
    QApplication::setDesktopFileName(QStringLiteral("app.ferrowick.Ferrowick"));

    // A second launch only hands its files to the open window. Done before Qt connects to the
    // display, it ends in a fraction of the time; a first launch keeps the lock for its life.
    const QStringList paths = LaunchService::pathsFromArguments(programArguments(argc, argv));
    auto launch = std::make_shared<LaunchService>();
    if (launch->forwardToRunningInstance(paths)) {
        return 0;
    }
    QApplication app(argc, argv);

    if (!ImageLibrary::start(argv[0])) {
        std::fputs("ferrowick: the picture library (libvips) could not start\n", stderr);
        return 1;
    }
    // Leftovers of an interrupted run go while the window starts.
    (void)QtConcurrent::run(QThreadPool::globalInstance(),
                            [] { FileService().clearTempDirectory(); });

    auto dialogs = std::make_shared<QtFileDialogs>();
    ServiceRegistry::Overrides overrides;
    overrides.launchService = launch;
    overrides.startupPaths = paths;
    overrides.fileDialogs = dialogs;
    int result = 0;
    {
        ServiceRegistry registry(overrides);
        FerrowickApp root(registry);
        dialogs->setParent(&root.window());
        // For the start-up benchmark: print the time to the home screen's first frame and end.
        if (qEnvironmentVariableIsSet("FERROWICK_QUIT_AFTER_FIRST_FRAME")) {
            QObject::connect(&root, &FerrowickApp::homeShown, &app, [&] {
                std::printf("first frame after %lld ms (%lld ms since main)\n",
                            msSinceProcessStart(), static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stdout);
                QTimer::singleShot(0, &app, &QApplication::quit);
            });
        }
        if (qEnvironmentVariableIsSet("FERROWICK_ECHO_WINDOW")) {
            echoWindow(root, registry);
        }
        if (qEnvironmentVariableIsSet("FERROWICK_SCREENSHOTS")) {
            auto* tour = new ScreenshotTour(
                root, registry, qEnvironmentVariable("FERROWICK_SCREENSHOTS"),
                qEnvironmentVariable("FERROWICK_SCREENSHOT_FILES").split(QLatin1Char(':')));
            QObject::connect(&root, &FerrowickApp::homeShown, tour, &ScreenshotTour::start,
                             Qt::SingleShotConnection);
        }
        root.show();
        result = QApplication::exec();
    }
    QThreadPool::globalInstance()->waitForDone();
    ImageLibrary::stop();
    return result;
}
