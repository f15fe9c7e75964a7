/*
 * Drives the real window through a fixed script and saves a picture of each state, first in the
 * light theme and then in the dark one. The whole script is built up front as a list of small
 * functions, and a timer runs one of them at a time with a pause between, so that layout,
 * animations and background work can catch up. Some helpers act on the window at once and belong
 * inside a step; others, such as those that wait or start a batch, append steps and belong in the
 * code that builds the script.
 */
#include "app/screenshot_tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <cstdio>

#include "models/image_options.h"
#include "state/pdf_tools_notifier.h"
#include "state/service_registry.h"
#include "ui/screens/conversion_screen.h"
#include "ui/screens/ferrowick_app.h"
#include "ui/screens/home_screen.h"
#include "ui/screens/navigation_stack.h"
#include "ui/screens/output_section.h"
#include "ui/screens/preview/preview_screen.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/card.h"
#include "ui/widgets/file_drop_area.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/preset_chips.h"

namespace {

// Long enough for the 160 ms hover and 200 ms theme animations, probes and thumbnails.
constexpr int settleMs = 900;

}  // namespace

// The tour is a child of the app object and is deleted with it. The files are known by position: 0
// to 2 photos, 3 a song, 4 a video, 5 a PDF, 6 a damaged picture, 7 a text, 8 to 10 more PDFs, 11
// a damaged PDF. A shorter list yields empty paths rather than a crash, because they are read with
// value() and mid().
ScreenshotTour::ScreenshotTour(FerrowickApp& app, ServiceRegistry& registry, QString folder,
                               QStringList files)
    : QObject(&app),
      app_(app),
      registry_(registry),
      folder_(std::move(folder)),
      files_(std::move(files)) {
    // Saving a picture does not create missing folders, so the folder has to exist first.
    QDir().mkpath(folder_);
}

// Queues both themes in full before the first step runs, with the quit at the very end. A second
// call would append the whole script again, so the tour is meant to be started once.
void ScreenshotTour::start() {
    _addTheme(false);
    _addTheme(true);
    steps_.push_back([] { QApplication::quit(); });
    QTimer::singleShot(settleMs, this, &ScreenshotTour::_next);
}

// Runs one step and sets the timer for the next; past the last step no timer is set and the tour
// stops. A step must not append further steps, as they would land behind the quit.
void ScreenshotTour::_next() {
    if (next_ < steps_.size()) {
        // The index moves on before the step is called, which lets a step count it down again to
        // be repeated.
        steps_[next_++]();
        QTimer::singleShot(settleMs, this, &ScreenshotTour::_next);
    }
}

// Draws the window and its children into an image and saves it as PNG. A failed save is reported
// and the tour goes on, so one missing picture does not cost the others.
void ScreenshotTour::_capture(const QString& name) {
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (app_.window().grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    }
    // Flushed so that a program reading through a pipe sees each path as soon as it is printed.
    std::fflush(stdout);
}

// Replaces the draft's files and acts at once, so it is called from within a step. An empty format
// leaves the one the draft has after the files are added.
void ScreenshotTour::_showFiles(const QStringList& paths, const QString& format, bool expanded) {
    registry_.draft().clear();
    registry_.draft().addPaths(paths);
    // Drops the notice that adding files may raise, so it does not show in the picture.
    registry_.draft().clearNotice();
    if (!format.isEmpty()) {
        registry_.draft().setFormat(format);
    }
    if (auto* output = app_.window().findChild<OutputSection*>()) {
        output->setExpanded(expanded);
    }
}

// Scrolls the home page until the named widget is near the top. The widget has to lie inside the
// scrolled content, since its position is mapped to that; an unknown name does nothing.
void ScreenshotTour::_scrollTo(const QString& objectName) {
    auto* scroll = app_.window().findChild<QScrollArea*>(QStringLiteral("homeScroll"));
    QWidget* target = app_.window().findChild<QWidget*>(objectName);
    if (scroll != nullptr && target != nullptr) {
        // The position is measured in the content, so the current scroll offset does not matter. A
        // widget at 600 scrolls to 576, leaving a gap of 24 above it; one at 10 gives -14, which
        // the scroll bar limits to its minimum.
        scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y() -
                                              24);
    }
}

// Appends the steps of one theme. They run long after this function has returned, so the lambdas
// copy the locals they use; a captured reference would dangle.
void ScreenshotTour::_addTheme(bool dark) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QStringList photos = files_.mid(0, 3);
    const QString song = files_.value(3);
    const QString video = files_.value(4);
    const QString document = files_.value(5);

    // Changing the theme is a step of its own, so its animation has ended before the first
    // picture.
    steps_.push_back([this, dark] {
        registry_.settings().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        registry_.draft().clear();
    });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-home-empty")); });
    steps_.push_back([this, photos] { _showFiles(photos, QStringLiteral("jpg"), false); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-three-photos-jpeg")); });
    // Scrolling waits for the step after the files are shown, because the widget's position is
    // right only once the new layout is done.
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
        // Comes after _showFiles, which clears the draft at its start. The list of video presets
        // must not be empty, as front() is taken unchecked.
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
        // The event does not own the data, so the drop area is made its parent and frees it.
        data->setParent(area);
        data->setUrls({QUrl::fromLocalFile(photos.value(0))});
        QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, data, Qt::LeftButton, {});
        // sendEvent delivers before it returns, so an event on the stack is enough. No leave event
        // follows yet, which keeps the highlight on for the next step.
        QApplication::sendEvent(area, &enter);
    });
    steps_.push_back([this, theme] {
        _capture(theme + QStringLiteral("-drag-highlight"));
        auto* area = app_.window().findChild<FileDropArea*>();
        // Ends the pretended drag after the picture, so the highlight does not carry over into
        // later ones.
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
        // The sheet stays open between the two steps and is dismissed only after its picture; the
        // result is null when none is open.
        if (BottomSheet* sheet = BottomSheet::openOn(&app_.window())) {
            sheet->dismiss();
        }
    });
    // These calls append steps too, so their order here is the order of the pictures. Each part
    // starts from the home page and returns to it.
    _addPages(theme);
    _addConversionFlow(theme);
    _addPdfTools(theme);
}

// Activates the first visible widget of that name and stops there. Buttons are clicked, while rows
// and cards have their signal emitted directly. A name that is not found, or a visible widget of
// another type, is passed over without a message.
void ScreenshotTour::_click(const QString& objectName) {
    // The visible one: pages further down the stack keep theirs.
    for (QWidget* widget : app_.window().findChildren<QWidget*>(objectName)) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->click();
        } else if (auto* row = qobject_cast<ListRow*>(widget)) {
            Q_EMIT row->clicked();
        } else if (auto* card = qobject_cast<Card*>(widget)) {
            Q_EMIT card->clicked();
        }
        return;
    }
}

// Pops the page at once, inside the running step, whereas _closeTop appends a step that does so
// later.
void ScreenshotTour::_back() {
    app_.window().navigation().pop();
}

// Does for the visible page what _scrollTo does for the home page. It climbs from the widget to
// the nearest scroll area around it, so that area needs no name.
void ScreenshotTour::_scrollPageTo(const QString& objectName) {
    for (QWidget* target : app_.window().findChildren<QWidget*>(objectName)) {
        if (!target->isVisible()) {
            continue;
        }
        for (QWidget* parent = target->parentWidget(); parent != nullptr;
             parent = parent->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
                // The gap above is 16 here: a widget at 300 scrolls to 284.
                scroll->verticalScrollBar()->setValue(
                    target->mapTo(scroll->widget(), QPoint(0, 0)).y() - 16);
                return;
            }
        }
    }
}

// Fills the history with made-up entries of several kinds and ages. The sizes are fixed and not
// read from the files, so the pictures show the same figures on each run.
void ScreenshotTour::_recordHistory() {
    struct Row {
        int fileIndex;
        QString input;
        QString output;
        MediaKind kind;
        qint64 before;
        // Empty for the failed entry, which has no output to measure.
        std::optional<qint64> after;
        int minutesAgo;
        std::optional<QString> operation;
        // Decides the outcome: an entry with a message is recorded as failed, one without as a
        // success.
        std::optional<QString> error;
    };
    // Oldest first: each entry goes on top of the ones before.
    const Row rows[] = {
        {5, QStringLiteral("pdf"), QStringLiteral("pdf"), MediaKind::document, 4'812'000, 2'140'000,
         3 * 24 * 60, QStringLiteral("merge"), std::nullopt},
        {4, QStringLiteral("mp4"), QStringLiteral("webm"), MediaKind::video, 48'300'000,
         std::nullopt, 26 * 60, std::nullopt, QStringLiteral("The video could not be read.")},
        {3, QStringLiteral("mp3"), QStringLiteral("opus"), MediaKind::audio, 1'020'000, 402'000, 95,
         std::nullopt, std::nullopt},
        {1, QStringLiteral("jpg"), QStringLiteral("png"), MediaKind::image, 812'000, 2'950'000, 12,
         std::nullopt, std::nullopt},
        {0, QStringLiteral("jpg"), QStringLiteral("webp"), MediaKind::image, 2'431'000, 612'000, 2,
         std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        HistoryEntry entry;
        entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString path = files_.value(row.fileIndex);
        entry.inputName = row.operation ? QStringLiteral("2 PDFs") : QFileInfo(path).fileName();
        entry.inputFormatId = row.input;
        entry.outputFormatId = row.output;
        entry.outputKind = row.kind;
        entry.operation = row.operation;
        // Counted back from now, so the ages shown do not depend on the day of the run: 3 * 24 *
        // 60 = 4320 minutes become -259200 seconds, three days ago.
        entry.timestamp = QDateTime::currentDateTime().addSecs(-60 * qint64(row.minutesAgo));
        entry.sizeBefore = row.before;
        entry.sizeAfter = row.after;
        entry.errorMessage = row.error;
        entry.outcome = row.error ? HistoryOutcome::failed : HistoryOutcome::success;
        if (!row.error) {
            // A real file, so the row's sheet opens.
            entry.outputPath = path;
        }
        registry_.history().add(entry);
    }
}

// Goes through the history, the settings and the presets page opened from the settings. It expects
// the home page on top, where its first click finds the history button.
void ScreenshotTour::_addPages(const QString& theme) {
    steps_.push_back([this] {
        registry_.draft().clear();
        _click(QStringLiteral("historyButton"));
    });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-history-empty")); });
    // The entries are added while the history page is open and it is not reopened, so the next
    // picture relies on the page following the change.
    steps_.push_back([this] { _recordHistory(); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-history")); });
    steps_.push_back([this] { _click(QStringLiteral("filter-image")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-history-filtered")); });
    steps_.push_back([this] {
        // The filter goes back to all entries before one of them is opened.
        _click(QStringLiteral("filter-all"));
        _click(QStringLiteral("historyTile"));
    });
    steps_.push_back([this, theme] {
        _capture(theme + QStringLiteral("-history-sheet"));
        if (BottomSheet* sheet = BottomSheet::openOn(&app_.window())) {
            sheet->dismiss();
        }
    });
    steps_.push_back([this] {
        _back();
        _click(QStringLiteral("settingsButton"));
    });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-settings")); });
    steps_.push_back([this] { _scrollPageTo(QStringLiteral("privacyCard")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-settings-output")); });
    steps_.push_back([this] { _scrollPageTo(QStringLiteral("storageCard")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-settings-storage")); });
    steps_.push_back([this] { _click(QStringLiteral("presetsRow")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-presets-empty")); });
    steps_.push_back([this] {
        // Built-in presets are saved as the user's own under new names. This needs at least one
        // image preset and two audio presets.
        const ConversionPreset web = BuiltInPresets::forFamily(MediaKind::image).front();
        registry_.presets().add(web.copyWith({.name = QStringLiteral("Blog header images")}));
        const ConversionPreset podcast = BuiltInPresets::forFamily(MediaKind::audio).at(1);
        registry_.presets().add(podcast.copyWith({.name = QStringLiteral("Interview cleanup")}));
    });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-presets")); });
    steps_.push_back([this] { _scrollPageTo(QStringLiteral("builtIn-audio")); });
    steps_.push_back([this, theme] { _capture(theme + QStringLiteral("-presets-built-in")); });
    // The next theme starts from a clean slate again.
    steps_.push_back([this] {
        // Two pages are open here, the presets above the settings, so it takes two pops to reach
        // the home page.
        _back();
        _back();
        registry_.presets().clear();
        registry_.history().clear();
    });
}

// Appends a step that repeats itself until the condition holds. With 60000 / 900 = 66 it checks at
// most 66 times, about 58 seconds apart from first to last; then the tour goes on without an
// error, so a picture after a wait may show an unfinished state.
void ScreenshotTour::_waitUntil(std::function<bool()> condition) {
    // Kept on the heap because the count has to last from one run of the step to the next.
    auto tries = std::make_shared<int>(0);
    steps_.push_back([this, condition, tries] {
        if (!condition() && ++*tries < 60000 / settleMs) {
            --next_;  // this step again, after the settle time
        }
    });
}

// Appends one step that shows the files and starts their conversion. It does not wait for the end;
// the caller adds a wait that fits the picture it wants.
void ScreenshotTour::_startBatch(const QStringList& paths, const QString& format) {
    steps_.push_back([this, paths, format] {
        _showFiles(paths, format, false);
        if (auto* home = app_.window().findChild<HomeScreen*>()) {
            home->startConversion();
        }
    });
}

// Appends a step that closes the page on top. A conversion page is asked to close itself; another
// page is popped, but the depth check keeps the home page in place.
void ScreenshotTour::_closeTop() {
    steps_.push_back([this] {
        if (auto* conversion = qobject_cast<ConversionScreen*>(app_.window().navigation().top())) {
            conversion->requestClose();
        } else if (app_.window().navigation().depth() > 1) {
            app_.window().navigation().pop();
        }
    });
}

void ScreenshotTour::_addConversionFlow(const QString& theme) {
    const QStringList photos = files_.mid(0, 3);
    const QString video = files_.value(4);
    const QString document = files_.value(5);
    const QString damaged = files_.value(6);
    const QString text = files_.value(7);
    // A cancelled batch counts as ended too, so the same condition serves after a cancel and after
    // a normal run.
    const auto ended = [this] {
        const QueueStatus status = registry_.queue().state().status;
        return status == QueueStatus::finished || status == QueueStatus::cancelled;
    };
    const auto capture = [this, theme](const QString& name) {
        steps_.push_back([this, theme, name] { _capture(theme + QLatin1Char('-') + name); });
    };

    // A long video, caught while it runs.
    _startBatch({video}, QStringLiteral("webm"));
    // There is no current task until the queue has begun one, hence the null check. The progress
    // is looked at every 900 ms, so the video has to run for longer than that to be caught.
    _waitUntil([this] {
        const ConversionTask* current = registry_.queue().state().currentTask();
        return current != nullptr && current->progress > 0.02;
    });
    capture(QStringLiteral("progress-running"));
    steps_.push_back([this] { registry_.queue().cancel(); });
    // Lets the cancel take effect before the page is closed and the next batch starts.
    _waitUntil(ended);
    _closeTop();

    _startBatch(photos, QStringLiteral("png"));
    _waitUntil(ended);
    capture(QStringLiteral("progress-all-converted"));
    steps_.push_back([this] {
        if (auto* view = app_.window().findChild<QAbstractButton*>(QStringLiteral("viewOutputs"))) {
            view->click();
        }
    });
    capture(QStringLiteral("preview-image"));
    // Puts a new preview in place of the picture's, with the PDF first and the text second, so
    // that a single step forward reaches the text.
    steps_.push_back([this, document, text] {
        app_.window().navigation().pop();
        app_.window().navigation().push(new PreviewScreen(
            {document, text}, 0, registry_.fileService(), registry_.shareService(), app_.window()));
    });
    capture(QStringLiteral("preview-pdf"));
    steps_.push_back([this] {
        if (auto* preview = qobject_cast<PreviewScreen*>(app_.window().navigation().top())) {
            preview->step(1);
        }
    });
    capture(QStringLiteral("preview-text"));
    // Two closes: the first removes the preview, the second the conversion page below it.
    _closeTop();
    _closeTop();

    // The damaged file stands between two good ones, so the list shows the batch going on after a
    // failure.
    _startBatch({photos.value(0), damaged, photos.value(1)}, QStringLiteral("png"));
    _waitUntil(ended);
    capture(QStringLiteral("progress-some-failed"));
    _closeTop();

    steps_.push_back([this, photos] {
        _showFiles(photos, QStringLiteral("jpg"), true);
        // The options are dereferenced unchecked, so the draft must hold image options; showing
        // photos as jpg just before provides them.
        ImageOptions options = *registry_.draft().state().options.as<ImageOptions>();
        // Set before the editor opens, so that it starts with a rotation and a crop to show.
        registry_.draft().setOptions(
            options.copyWith({.rotationDegrees = 90, .crop = ImageCrop{0.1, 0.15, 0.7, 0.6}}));
        if (auto* open = app_.window().findChild<QAbstractButton*>(QStringLiteral("openEditor"))) {
            open->click();
        }
    });
    capture(QStringLiteral("editor-crop"));
    _closeTop();
}

void ScreenshotTour::_addPdfTools(const QString& theme) {
    const QString report = files_.value(5);
    const QString budget = files_.value(8);
    const QString scan = files_.value(9);
    const QString longDocument = files_.value(10);
    const QString damaged = files_.value(11);
    // The steps copy this pointer, so the notifier in the registry has to outlive the tour's last
    // step.
    PdfToolsNotifier* tools = &registry_.pdfTools();
    const auto capture = [this, theme](const QString& name) {
        steps_.push_back([this, theme, name] { _capture(theme + QLatin1Char('-') + name); });
    };
    // Files in place of the ones listed, for the tool given, without the notice about them.
    const auto show = [tools](PdfToolKind kind, const QStringList& paths) {
        tools->setKind(kind);
        tools->clearFiles();
        tools->addPaths(paths);
        tools->clearNotice();
    };
    // Returns a condition rather than an answer, because _waitUntil has to ask again at each
    // check.
    const auto status = [tools](PdfToolStatus wanted) {
        return [tools, wanted] { return tools->state().status == wanted; };
    };

    steps_.push_back([this, tools] {
        registry_.draft().clear();
        // Chosen before the page opens, so both themes begin with the same tool.
        tools->setKind(PdfToolKind::merge);
        _click(QStringLiteral("pdfToolsCard"));
    });
    capture(QStringLiteral("pdf-merge-empty"));
    steps_.push_back([=] { show(PdfToolKind::merge, {budget, report, scan}); });
    capture(QStringLiteral("pdf-merge-files"));
    steps_.push_back([=] {
        show(PdfToolKind::split, {budget});
        tools->setSplitSpec(
            tools->state().splitSpec.copyWith({.mode = PdfSplitMode::chunk, .chunkSize = 5}));
    });
    capture(QStringLiteral("pdf-split"));
    steps_.push_back([=] { show(PdfToolKind::compress, {scan, report}); });
    capture(QStringLiteral("pdf-compress-options"));

    // Every page of a long document, caught while it runs.
    steps_.push_back([=] {
        show(PdfToolKind::split, {longDocument});
        // Back to the default, in place of the chunks of 5 set for the earlier picture.
        tools->setSplitSpec(PdfSplitSpec{});
        (void)tools->run();
    });
    // Also ends when the run is already over, so a document that is split quickly does not hold
    // the tour until the wait gives up.
    _waitUntil([tools] {
        return tools->state().status != PdfToolStatus::running || tools->state().progress > 0.05;
    });
    capture(QStringLiteral("pdf-running"));
    steps_.push_back([tools] { tools->cancel(); });
    // The cancelled run has to stop before the next step changes the files and starts another.
    _waitUntil([tools] { return tools->state().status != PdfToolStatus::running; });

    steps_.push_back([=] {
        // A good file comes with the damaged one, so the failure shown is that of a merge with the
        // two files it asks for.
        show(PdfToolKind::merge, {report, damaged});
        (void)tools->run();
    });
    _waitUntil(status(PdfToolStatus::failed));
    capture(QStringLiteral("pdf-failure"));

    steps_.push_back([=] {
        show(PdfToolKind::merge, {report, budget});
        (void)tools->run();
    });
    _waitUntil(status(PdfToolStatus::finished));
    capture(QStringLiteral("pdf-merge-result"));

    steps_.push_back([=] {
        show(PdfToolKind::compress, {scan});
        (void)tools->run();
    });
    _waitUntil(status(PdfToolStatus::finished));
    capture(QStringLiteral("pdf-compress-result"));
    // Returns to the home page with merge selected again, which leaves the next theme the same
    // start.
    steps_.push_back([this, tools] {
        _back();
        tools->setKind(PdfToolKind::merge);
    });
}
