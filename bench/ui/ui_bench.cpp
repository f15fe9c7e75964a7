// The window's speed and memory, measured on the real widgets (offscreen):
//  - adding 1,000 pictures at once: how long the add takes on the UI thread, how long until the
//    thumbnails on screen are there, and the resident memory before and after;
//  - a burst of 10,000 progress reports in one second: how many times the progress page repaints.
// The time to the first frame is measured on the real program by bench/ui/run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vips/vips8>

#include "services/image/image_library.h"
#include "state/service_registry.h"
#include "ui/screens/conversion_placeholder_screen.h"
#include "ui/screens/ferrowick_app.h"

namespace {

long residentKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QStringList makePictures(const QString& folder, int count) {
    // One camera-sized JPEG of smooth colour ramps, copied under many names: the thumbnailer
    // has real decoding to do for each.
    const vips::VImage xy = vips::VImage::xyz(1600, 1200);
    const vips::VImage x = xy.extract_band(0);
    const vips::VImage y = xy.extract_band(1);
    const vips::VImage colour =
        (x / 7).bandjoin(y / 5).bandjoin((x + y) / 11).cast(VIPS_FORMAT_UCHAR);
    const QString first = QDir(folder).filePath(QStringLiteral("photo-0000.jpg"));
    colour.jpegsave(first.toUtf8().constData(), vips::VImage::option()->set("Q", 85));
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (i > 0) {
            QFile::copy(first, path);
        }
        paths.append(path);
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
    QApplication::setApplicationName(QStringLiteral("Ferrowick"));
    QApplication app(argc, argv);
    if (!ImageLibrary::start(argv[0])) {
        return 1;
    }
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir pictures;
    const QStringList paths = makePictures(pictures.path(), count);

    long idleKb = 0;
    {
        ServiceRegistry registry;
        FerrowickApp root(registry);
        bool shown = false;
        QObject::connect(&root, &FerrowickApp::homeShown, [&] { shown = true; });
        root.show();
        waitUntil([&] { return shown; }, 10000);
        settle(1500);  // the capability warm-up ends; the window is idle
        idleKb = residentKb("VmRSS:");

        QElapsedTimer add;
        add.start();
        registry.draft().addPaths(paths);
        QCoreApplication::processEvents();  // the list and the output section are laid out
        const qint64 addMs = add.elapsed();
        const bool thumbnails = waitUntil(
            [&] {
                return root.home() != nullptr &&
                       registry.draft().state().files.size() == std::size_t(count);
            },
            10000);
        settle(3000);  // thumbnails of the cards on screen fill in
        const long afterKb = residentKb("VmRSS:");
        const long peakKb = residentKb("VmHWM:");
        std::printf("add %d pictures: %lld ms on the UI thread (%s)\n", count,
                    static_cast<long long>(addMs), thumbnails ? "all listed" : "NOT LISTED");
        std::printf("resident memory: idle %ld MB, after the add %ld MB, peak %ld MB\n",
                    idleKb / 1024, afterKb / 1024, peakKb / 1024);

        // A batch that reports progress far faster than the screen can show it.
        registry.draft().clear();
        auto* page = new ConversionPlaceholderScreen(registry.queue(), root.window().navigation());
        root.window().navigation().push(page);
        const int before = page->refreshCount();
        QElapsedTimer burst;
        burst.start();
        int reports = 0;
        while (burst.elapsed() < 1000) {
            for (int i = 0; i < 10; ++i) {
                Q_EMIT registry.queue().changed();
                ++reports;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        settle(100);
        std::printf("progress: %d reports in 1 s gave %d repaints\n", reports,
                    page->refreshCount() - before);
    }
    QThreadPool::globalInstance()->waitForDone();
    ImageLibrary::stop();
    return 0;
}
