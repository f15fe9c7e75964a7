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
#include "state/service_registry.h"
#include "ui/screens/ferrowick_app.h"
#include "ui/widgets/qt_file_dialogs.h"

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

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication::setApplicationName(QStringLiteral("Ferrowick"));
    QApplication::setApplicationVersion(QStringLiteral(FERROWICK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ferrowick"));
    QApplication app(argc, argv);

    const QStringList paths = LaunchService::pathsFromArguments(app.arguments().mid(1));
    auto launch = std::make_shared<LaunchService>();
    if (launch->forwardToRunningInstance(paths)) {
        return 0;
    }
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
