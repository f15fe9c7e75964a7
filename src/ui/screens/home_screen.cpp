/*
 * Lays out the main page and connects it to the draft in the registry. Controls do not update each
 * other: adding, removing or clearing files goes to the draft, whose change signal runs _refresh,
 * and that rewrites the widgets from the draft's state. Starting a batch goes from
 * startConversion, through a question for large batches, to _runConversion, which fills and starts
 * the queue and then opens the conversion page. Answers to dialogs arrive in callbacks, so these
 * check that the page still exists before using it.
 */
#include "ui/screens/home_screen.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/format_registry.h"
#include "models/format_spec_ui.h"
#include "state/service_registry.h"
#include "ui/screens/action_bar.h"
#include "ui/screens/output_section.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/drop_zone.h"
#include "ui/widgets/file_drop_area.h"
#include "ui/widgets/file_list_view.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/preset_chips.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/skipped_files_banner.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

// Content wider than this reads badly; the page centres a column of this width.
constexpr int contentWidth = 760;
// The largest batch that starts without a question: 5 files start at once, 6 ask first if the
// setting is on.
constexpr int largeBatch = 5;

// Builds only the look of the card. The constructor decides whether it can be clicked and where it
// leads.
Card* pdfToolsCard(QWidget* parent) {
    auto* card = Ui::named(new Card(Card::Tone::low, parent), QStringLiteral("pdfToolsCard"));
    card->setOutlined(true);
    card->setAccessibleName(QObject::tr("PDF tools"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    auto* icon = new GlyphIcon(MaterialIcons::callMerge, 24, ColorRole::onTertiaryContainer, card);
    icon->setTile(ColorRole::tertiaryContainer, 44, 12);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(Ui::label(QObject::tr("PDF tools"), TextStyle::titleMedium, false, card));
    texts->addWidget(
        Ui::label(QObject::tr("Merge, split and compress PDFs"), TextStyle::bodySmall, true, card));
    row->addLayout(texts, 1);
    row->addWidget(
        new GlyphIcon(MaterialIcons::chevronRight, 24, ColorRole::onSurfaceVariant, card));
    return card;
}

}  // namespace

HomeScreen::HomeScreen(ServiceRegistry& registry, MainWindow& window, ThumbnailCache& thumbnails,
                       Routes routes, QWidget* parent)
    : QWidget(parent), registry_(registry), window_(window), routes_(std::move(routes)) {
    setObjectName(QStringLiteral("homeScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* titleBar = new TitleBar(QStringLiteral("Ferrowick"), this);
    QToolButton* history =
        Ui::named(Ui::iconButton(MaterialIcons::history, tr("History"), false, this),
                  QStringLiteral("historyButton"));
    QToolButton* settings =
        Ui::named(Ui::iconButton(MaterialIcons::settings, tr("Settings"), false, this),
                  QStringLiteral("settingsButton"));
    // An empty std::function converts to false, so a button without a route is disabled from the
    // start.
    history->setEnabled(bool(routes_.history));
    settings->setEnabled(bool(routes_.settings));
    connect(history, &QToolButton::clicked, this, [this] { _push(routes_.history); });
    connect(settings, &QToolButton::clicked, this, [this] { _push(routes_.settings); });
    titleBar->addTrailing(history);
    titleBar->addTrailing(settings);
    page->addWidget(titleBar);

    dropArea_ = new FileDropArea(this);
    // The check is passed as a function rather than a value because its answer changes as pages
    // open and the window is covered.
    dropArea_->setAcceptsDrops([this] { return acceptsDrops(); });
    connect(dropArea_, &FileDropArea::pathsDropped, this,
            [this](const QStringList& paths) { registry_.draft().addPaths(paths); });
    page->addWidget(dropArea_, 1);

    auto* scroll = new QScrollArea(dropArea_);
    scroll->setObjectName(QStringLiteral("homeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("scrollContent"));
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(AppTheme::pagePadding, 8, AppTheme::pagePadding, 32);
    auto* columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(contentWidth);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    centring->addWidget(columnWidget);
    scroll->setWidget(content);
    // This must follow setWidget, which turns the content's background fill on. With both fills
    // off, what lies behind the scroll area shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    dropArea_->setContent(scroll);
    // The lambda reads dropZone_ when the signal fires, not when it is connected, which is why it
    // can be set up before the drop zone is created just below.
    connect(dropArea_, &FileDropArea::hoverChanged, this,
            [this](bool hovering) { dropZone_->setExternalHover(hovering); });

    dropZone_ = new DropZone(false, columnWidget);
    dropZone_->setExternalHover(false);
    dropZone_->setToolTip(tr("Add files (Ctrl+O)"));
    connect(dropZone_, &DropZone::tapped, this, [this] { registry_.draft().pickFiles(); });
    column->addWidget(dropZone_);

    notice_ = new SkippedFilesBanner(columnWidget);
    connect(notice_, &SkippedFilesBanner::dismissed, this,
            [this] { registry_.draft().clearNotice(); });
    column->addWidget(notice_);

    pdfToolsCard_ = pdfToolsCard(columnWidget);
    // Both are set from the same route, so the card is never clickable while it has nowhere to go.
    pdfToolsCard_->setClickable(bool(routes_.pdfTools));
    pdfToolsCard_->setEnabled(bool(routes_.pdfTools));
    connect(pdfToolsCard_, &Card::clicked, this, [this] { _push(routes_.pdfTools); });
    column->addWidget(pdfToolsCard_);

    fileSection_ = new QWidget(columnWidget);
    auto* files = new QVBoxLayout(fileSection_);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(12);
    fileHeader_ = Ui::named(new SectionHeader(QString(), QString(), fileSection_),
                            QStringLiteral("fileHeader"));
    QPushButton* clear =
        Ui::named(fileHeader_->setAction(tr("Clear")), QStringLiteral("clearFiles"));
    connect(clear, &QPushButton::clicked, this, [this] { registry_.draft().clear(); });
    files->addWidget(fileHeader_);
    fileList_ = new FileListView(thumbnails, fileSection_);
    connect(fileList_, &FileListView::removeRequested, this,
            [this](const QString& path) { registry_.draft().removeFile(path); });
    files->addWidget(fileList_);
    column->addWidget(fileSection_);

    output_ = new OutputSection({registry_.draft(), registry_.availability(), registry_.presets(),
                                 registry_.settings(), registry_.probes()},
                                columnWidget);
    connect(output_, &OutputSection::saveRequested, this, &HomeScreen::_savePreset);
    column->addWidget(output_);
    // The stretch takes up spare height, keeping the sections together at the top when there are
    // few of them.
    column->addStretch(1);

    // Added to the page and not to the scrolling column, so the bar stays at the bottom however
    // long the file list grows.
    actionBar_ = new ActionBar(this);
    connect(actionBar_, &ActionBar::convertClicked, this, &HomeScreen::startConversion);
    page->addWidget(actionBar_);

    // Tab order follows reading order: the title bar, the drop zone, the list, the output.
    setTabOrder(history, settings);
    // Starts from the widget that ended the previous pair, which is what links the two calls into
    // one chain.
    setTabOrder(settings, dropZone_);

    // A shortcut is active across its whole window by default, so the handler checks for itself
    // that this page is on top and nothing covers the window.
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] {
        if (isTopPage() && !window_.isCovered()) {
            registry_.draft().pickFiles();
        }
    });
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* convert = new QShortcut(keys, this);
        connect(convert, &QShortcut::activated, this, [this] {
            if (isTopPage() && !window_.isCovered() && registry_.draft().state().isReady()) {
                startConversion();
            }
        });
    }

    connect(&registry_.draft(), &DraftNotifier::changed, this, &HomeScreen::_refresh);
    // Availability and settings are not part of the draft, so a change in them refreshes the
    // output section alone instead of the whole page.
    connect(&registry_.availability(), &AvailabilityNotifier::changed, output_,
            &OutputSection::refresh);
    connect(&registry_.settings(), &SettingsNotifier::changed, output_, &OutputSection::refresh);
    // The first fill, done by hand because no change signal has arrived yet. It touches widgets
    // from the whole page, so it must stay after the last of them is created.
    _refresh();
}

bool HomeScreen::isTopPage() const {
    return window_.navigation().top() == this;
}

// The same condition guards the shortcuts, so a drop and a key press are accepted in the same
// situations.
bool HomeScreen::acceptsDrops() const {
    return isTopPage() && !window_.isCovered();
}

// The base class handles the event first, so the signal goes out after the paint has been
// processed. The flag is set before emitting, so a repaint triggered by a receiver cannot send the
// signal a second time.
bool HomeScreen::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        Q_EMIT firstFramePainted();
    }
    return handled;
}

// Safe to call repeatedly, since it sets each widget from the current state and keeps nothing from
// the previous call. Hidden sections are still given their texts, except the action bar, whose
// content needs at least one file.
void HomeScreen::_refresh() {
    const ConversionDraft& draft = registry_.draft().state();
    const int count = int(draft.files.size());
    dropZone_->setFileCount(count);
    dropZone_->setCompact(draft.hasFiles());

    notice_->setVisible(draft.notice.has_value());
    notice_->setMessage(draft.notice.value_or(QString()));

    // With no kind to go by, as the first half of the test allows, the card is offered. Once there
    // is one, only images and documents keep it on the page.
    const auto kind = draft.kind();
    pdfToolsCard_->setVisible(!kind || *kind == MediaKind::image || *kind == MediaKind::document);

    fileSection_->setVisible(draft.hasFiles());
    fileHeader_->setTitle(count == 1 ? tr("%1 file").arg(count) : tr("%1 files").arg(count));
    fileHeader_->setSubtitle(tr("%1 in total").arg(Helpers::formatBytes(draft.totalBytes())));
    fileList_->setFiles(draft.files);

    output_->setVisible(draft.hasFiles());
    output_->refresh();

    actionBar_->setVisible(draft.hasFiles());
    // Lifts messages above the action bar so they do not cover it. The size hint is used because a
    // bar that has only just been made visible may not have been laid out, so its actual height
    // could be out of date.
    window_.snackBars().setBottomInset(draft.hasFiles() ? actionBar_->sizeHint().height() : 0);
    if (draft.hasFiles()) {
        const FileInfo& first = *draft.primaryFile();
        // A single file is described by its format and size, while several are described by their
        // count and total size.
        const QString summary =
            count == 1
                ? QStringLiteral("%1 · %2").arg(first.formatLabel(),
                                                Helpers::formatBytes(first.sizeBytes))
                : tr("%1 files · %2").arg(count).arg(Helpers::formatBytes(draft.totalBytes()));
        // An unset format and an id the registry does not know both end as null and give the
        // "Choose a format" headline. Whether the bar is ready is decided separately by the draft.
        const FormatSpec* format =
            draft.outputFormatId ? FormatRegistry::spec(*draft.outputFormatId) : nullptr;
        const QString headline = format != nullptr
                                     ? tr("Convert to %1").arg(FormatSpecUi::shortLabel(*format))
                                     : tr("Choose a format");
        actionBar_->setContent(summary, headline, draft.isReady());
    }
}

// Reached from the button, the shortcut and outside callers, so it checks readiness itself. A
// draft that is not ready is ignored without a message.
void HomeScreen::startConversion() {
    const ConversionDraft& draft = registry_.draft().state();
    if (!draft.isReady()) {
        return;
    }
    const AppSettings& settings = registry_.settings().current();
    if (settings.hapticsEnabled) {
        Haptics::mediumImpact();
    }
    const int count = int(draft.files.size());
    if (settings.confirmLargeBatches && count > largeBatch) {
        // An id without a spec is shown in upper case instead. In the text below, the first arg
        // fills %1 with the count and the next fills %2 and %3 together, so 12 files to PNG read
        // "This creates 12 PNG files".
        const FormatSpec* spec = FormatRegistry::spec(*draft.outputFormatId);
        const QString label = spec != nullptr ? spec->label : draft.outputFormatId->toUpper();
        // The page may be destroyed while the question is open. The guarded pointer then becomes
        // null and the answer is dropped.
        QPointer<HomeScreen> self(this);
        ConfirmDialog::ask(
            &window_, tr("Convert %1 files?").arg(count),
            tr("This creates %1 %2 files from about %3 of input.\n\nYou can cancel at any point "
               "while it runs.")
                .arg(count)
                .arg(label, Helpers::formatBytes(draft.totalBytes())),
            tr("Not yet"), tr("Start"), [self](bool yes) {
                if (yes && self) {
                    self->_runConversion();
                }
            });
        // From here only the callback may start the batch; falling through would start it without
        // an answer.
        return;
    }
    _runConversion();
}

void HomeScreen::_runConversion() {
    // The draft may have changed while the question was open; it is read again here.
    const ConversionDraft draft = registry_.draft().state();
    // The other checks matter for the same reason. If another page has been opened meanwhile, the
    // conversion page must not land on top of it, and without a route the queue would run with no
    // page to show it.
    if (!draft.isReady() || !isTopPage() || !routes_.conversion) {
        return;
    }
    ConversionQueueNotifier& queue = registry_.queue();
    // The queue is given its files before it starts, and the page is pushed last, so it opens on a
    // queue that already holds this batch.
    queue.prepare(draft.files, draft.options, *draft.outputFormatId);
    (void)queue.start();
    _push(routes_.conversion);
}

// Calling an empty std::function throws, hence the test. The route runs only here, so a page is
// not asked for until it is opened.
void HomeScreen::_push(const std::function<QWidget*()>& route) {
    if (route) {
        window_.navigation().push(route());
    }
}

void HomeScreen::_savePreset() {
    const ConversionDraft& draft = registry_.draft().state();
    const auto family = draft.optionsFamily();
    if (!draft.outputFormatId || !family) {
        return;
    }
    // Copied because draft is a reference to live state. The preset then holds what was chosen
    // when saving was requested, even if the draft changes before a name is entered.
    const ConversionOptions options = draft.options;
    const QString format = *draft.outputFormatId;
    QPointer<HomeScreen> self(this);
    promptForPresetName(
        &window_, ConversionPreset::suggestName(options, format),
        [self, family, options, format](std::optional<QString> name) {
            // No name at all and an empty name are treated alike: nothing is saved and no message
            // appears.
            if (!name || name->isEmpty() || !self) {
                return;
            }
            ConversionPreset preset;
            preset.name = *name;
            preset.family = *family;
            preset.outputFormatId = format;
            preset.options = options;
            preset.builtIn = false;
            self->registry_.presets().add(preset);
            self->window_.snackBars().showMessage(tr("Saved \"%1\" to your presets.").arg(*name));
        });
}
