#include "app/screenshot_tour.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "state/service_registry.h"
#include "ui/screens/ferrowick_app.h"
#include "ui/screens/home_screen.h"
#include "ui/screens/output_section.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/file_drop_area.h"
#include "ui/widgets/preset_chips.h"

namespace {

// Long enough for the 160 ms hover and 200 ms theme animations, probes and thumbnails.
constexpr int settleMs = 900;

}  // namespace

ScreenshotTour::ScreenshotTour(FerrowickApp& app, ServiceRegistry& registry, QString folder,
                               QStringList files)
    : QObject(&app),
      app_(app),
      registry_(registry),
      folder_(std::move(folder)),
      files_(std::move(files)) {
    QDir().mkpath(folder_);
}

void ScreenshotTour::start() {
    _addTheme(false);
    _addTheme(true);
    steps_.push_back([] { QApplication::quit(); });
    QTimer::singleShot(settleMs, this, &ScreenshotTour::_next);
}

void ScreenshotTour::_next() {
    if (next_ < steps_.size()) {
        steps_[next_++]();
        QTimer::singleShot(settleMs, this, &ScreenshotTour::_next);
    }
}

void ScreenshotTour::_capture(const QString& name) {
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (app_.window().grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    }
    std::fflush(stdout);
}

void ScreenshotTour::_showFiles(const QStringList& paths, const QString& format, bool expanded) {
    registry_.draft().clear();
    registry_.draft().addPaths(paths);
    registry_.draft().clearNotice();
    if (!format.isEmpty()) {
        registry_.draft().setFormat(format);
    }
    if (auto* output = app_.window().findChild<OutputSection*>()) {
        output->setExpanded(expanded);
    }
}

void ScreenshotTour::_scrollTo(const QString& objectName) {
    auto* scroll = app_.window().findChild<QScrollArea*>(QStringLiteral("homeScroll"));
    QWidget* target = app_.window().findChild<QWidget*>(objectName);
    if (scroll != nullptr && target != nullptr) {
        scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y() -
                                              24);
    }
}

void ScreenshotTour::_addTheme(bool dark) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QStringList photos = files_.mid(0, 3);
    const QString song = files_.value(3);
    const QString video = files_.value(4);
    const QString document = files_.value(5);

    steps_.push_back([this, dark] {
        registry_.settings().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        registry_.draft().clear();
    });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-home-empty")); });
    steps_.push_back([this, photos] { _showFiles(photos, QStringLiteral("jpg"), false); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-three-photos-jpeg")); });
    steps_.push_back([this] { _scrollTo(QStringLiteral("presetChips")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-three-photos-output")); });
    steps_.push_back([this, photos] { _showFiles(photos, QStringLiteral("jpg"), true); });
    steps_.push_back([this] { _scrollTo(QStringLiteral("optionsCard")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-panel-image")); });
    steps_.push_back([this, song] { _showFiles({song}, QStringLiteral("opus"), true); });
    steps_.push_back([this] { _scrollTo(QStringLiteral("optionsCard")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-panel-audio")); });
    steps_.push_back([this, video] {
        _showFiles({video}, QStringLiteral("mp4"), true);
        registry_.draft().applyPreset(BuiltInPresets::forFamily(MediaKind::video).front());
    });
    steps_.push_back([this] { _scrollTo(QStringLiteral("optionsCard")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-panel-video")); });
    steps_.push_back([this] { _scrollTo(QStringLiteral("trimEditor")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-panel-video-trim")); });
    steps_.push_back([this, document] { _showFiles({document}, QStringLiteral("png"), true); });
    steps_.push_back([this] { _scrollTo(QStringLiteral("optionsCard")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-panel-document")); });
    steps_.push_back([this, photos] { _showFiles(photos, QString(), false); });
    steps_.push_back([this, photos] {
        _scrollTo(QStringLiteral("dropZone"));
        auto* area = app_.window().findChild<FileDropArea*>();
        auto* data = new QMimeData;
        data->setParent(area);
        data->setUrls({QUrl::fromLocalFile(photos.value(0))});
        QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(area, &enter);
    });
    steps_.push_back([this, theme] {
        _capture(theme + QStringLiteral("-drag-highlight"));
        auto* area = app_.window().findChild<FileDropArea*>();
        QDragLeaveEvent leave;
        QApplication::sendEvent(area, &leave);
    });
    steps_.push_back([this, photos] { _showFiles(photos, QStringLiteral("jpg"), false); });
    steps_.push_back([this] {
        _scrollTo(QStringLiteral("presetChips"));
        if (auto* chips = app_.window().findChild<PresetChips*>()) {
            chips->openSheet();
        }
    });
    steps_.push_back([this, theme] {
        _capture(theme + QStringLiteral("-presets-sheet"));
        if (BottomSheet* sheet = BottomSheet::openOn(&app_.window())) {
            sheet->dismiss();
        }
    });
}
