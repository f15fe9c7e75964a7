// The window's speed and memory, measured on the real widgets (offscreen):
//  - adding 1,000 pictures at once: how long the add takes on the UI thread, how long until the
//    thumbnails on screen are there, and the resident memory before and after;
//  - a burst of 10,000 progress reports in one second: how many times the progress page repaints.
//  - a real batch of small pictures with the progress screen shown, against the same files
//    through ferrowick-convert (given a folder of PNGs as the second argument; a count of 0
//    runs only this batch).
// The time to the first frame is measured on the real program by bench/ui/run.
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vips/vips8>

#include "models/file_info.h"
#include "models/image_options.h"
#include "services/image/image_library.h"
#include "state/conversion_queue.h"
#include "state/service_registry.h"
#include "state/settings_notifier.h"
#include "ui/screens/conversion_screen.h"
#include "ui/screens/ferrowick_app.h"
#include "ui/screens/preview/pdf_page_tile.h"
#include "ui/screens/preview/pdf_preview.h"
#include "ui/screens/preview/preview_screen.h"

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

// Runs the event loop for `ms`, asleep while there is nothing to do: a loop spinning on
// processEvents here would take a whole core from the conversions being measured.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        settle(5);
    }
    return true;
}

void writeLongPdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(28);
    painter.setFont(font);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            writer.newPage();
        }
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                         QStringLiteral("Page %1").arg(page));
        painter.drawRect(QRect(writer.width() / 8, writer.height() / 3, writer.width() * 3 / 4,
                               writer.height() / 3));
    }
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

// Processor time used so far by the calling thread.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Converts every PNG in `folder` to JPEG through the real engines, with the progress screen
// shown as the window shows it, and returns the wall time from start to the end of the batch.
// The same files through ferrowick-convert give the time without a window (bench/ui/run).
qint64 timeWatchedBatch(const QString& folder) {
    QTemporaryDir out;
    // The window's engine warm-up runs here to its end before the batch, as it does while a
    // user picks files; on a busy machine a fixed pause could leave it competing with the batch.
    ServiceRegistry registry({.warmUpCapabilities = false});
    registry.settings().setOutputLocation(OutputLocation::custom, out.path());
    FerrowickApp root(registry);
    bool shown = false;
    QObject::connect(&root, &FerrowickApp::homeShown, [&] { shown = true; });
    root.show();
    waitUntil([&] { return shown; }, 10000);
    registry.converterService().warmUp().waitForFinished();
    settle(500);

    std::vector<FileInfo> files;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        files.push_back(*FileInfo::tryFromPath(entry.filePath()));
    }
    auto* page = new ConversionScreen({registry.queue(), registry.fileService(),
                                       registry.shareService(), registry.notifications(), nullptr},
                                      root.window(), [](const QStringList&) {});
    root.window().navigation().push(page);
    QElapsedTimer batch;
    batch.start();
    const double uiCpuBefore = threadCpuMs();
    registry.queue().prepare(files, ImageOptions{}, QStringLiteral("jpg"));
    const QFuture<void> done = registry.queue().start();
    waitUntil([&] { return done.isFinished(); }, 3600000);
    const qint64 wallMs = batch.elapsed();
    // The UI thread's own processor time is steadier than wall times on a shared machine.
    std::printf(
        "real batch: %zu pictures, %d converted, %d screen refreshes, UI thread busy "
        "%.0f ms\n",
        files.size(), registry.queue().state().successCount(), page->refreshCount(),
        threadCpuMs() - uiCpuBefore);
    return wallMs;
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
    const QStringList paths = count > 0 ? makePictures(pictures.path(), count) : QStringList();

    long idleKb = 0;
    // With a count of 0 only the real batch runs, for profiling it alone.
    if (count > 0) {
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
        auto* page =
            new ConversionScreen({registry.queue(), registry.fileService(), registry.shareService(),
                                  registry.notifications(), nullptr},
                                 root.window(), [](const QStringList&) {});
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
        root.window().navigation().pop();

        // A 200-page PDF written the way Qt programs write them: time to the first page, and
        // how many pages rendered while scrolling a third of the way down.
        const QString pdf = QDir(pictures.path()).filePath(QStringLiteral("long.pdf"));
        writeLongPdf(pdf, 200);
        root.window().resize(1000, 800);
        const int rendersBefore = PdfPageTile::rendersStarted();
        QElapsedTimer open;
        open.start();
        auto* preview = new PreviewScreen({pdf}, 0, registry.fileService(), registry.shareService(),
                                          root.window());
        root.window().navigation().push(preview);
        auto* viewer = qobject_cast<PdfPreview*>(preview->viewer());
        const bool firstShown = waitUntil(
            [&] { return viewer->pageCount() > 0 && viewer->tiles()[0]->isRendered(); }, 10000);
        const qint64 firstMs = open.elapsed();
        std::printf("pdf preview: 200 pages, first page shown after %lld ms (%s), %d renders\n",
                    static_cast<long long>(firstMs), firstShown ? "shown" : "NOT SHOWN",
                    PdfPageTile::rendersStarted() - rendersBefore);
        QScrollBar* bar = viewer->scrollArea()->verticalScrollBar();
        for (int step = 0; step < 60; ++step) {
            bar->setValue(bar->value() + bar->maximum() / 180);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        }
        settle(500);
        int rendered = 0;
        for (const PdfPageTile* tile : viewer->tiles()) {
            rendered += tile->isPending() ? 0 : 1;
        }
        std::printf("pdf preview: scrolled a third of the way, %d renders for %d pages drawn\n",
                    PdfPageTile::rendersStarted() - rendersBefore, rendered);
    }
    if (argc > 2) {
        std::printf("real batch with the progress screen shown: %lld ms\n",
                    static_cast<long long>(timeWatchedBatch(QString::fromLocal8Bit(argv[2]))));
    }
    QThreadPool::globalInstance()->waitForDone();
    ImageLibrary::stop();
    return 0;
}
