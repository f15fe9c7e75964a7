/*
 * Shows one file out of a list under a title bar, with a viewer chosen by the kind of file. The
 * buttons and the arrow keys go through step(), which moves the index and calls _show(); that
 * refreshes the bar, deletes the old viewer and builds a new one. The index and the list are
 * shared by all of this, and openExternally() uses them to hand over the file on display.
 */
#include "ui/screens/preview/preview_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "models/preview_support.h"
#include "ui/screens/output_actions.h"
#include "ui/screens/preview/image_preview.h"
#include "ui/screens/preview/pdf_preview.h"
#include "ui/screens/preview/preview_message.h"
#include "ui/screens/preview/text_preview.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/ui_helpers.h"

// The starting index is forced into the list: with 3 paths, 7 becomes 2 and -1 becomes 0. For an
// empty list the inner max keeps the upper bound at 0, since std::clamp needs bounds in order. The
// index is computed from the member paths_, the parameter having been moved from, so paths_ must
// be declared before index_.
PreviewScreen::PreviewScreen(QStringList paths, int initialIndex, FileService& files,
                             ShareService& share, MainWindow& window, QWidget* parent)
    : QWidget(parent),
      paths_(std::move(paths)),
      index_(std::clamp(initialIndex, 0, std::max(0, int(paths_.size()) - 1))),
      window_(window) {
    setObjectName(QStringLiteral("previewScreen"));
    actions_ = new OutputActions(files, share, window_.snackBars(), this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = Ui::named(new QWidget(this), QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(4);
    QToolButton* back = Ui::named(Ui::iconButton(MaterialIcons::arrowBack, tr("Back"), false, bar),
                                  QStringLiteral("previewBack"));
    connect(back, &QToolButton::clicked, this, [this] { window_.navigation().pop(); });
    row->addWidget(back);
    row->addSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    name_ = Ui::named(new ElidedLabel(QString(), bar, Qt::ElideMiddle),
                      QStringLiteral("previewFileName"));
    AppTheme::setTextStyle(name_, TextStyle::titleMedium);
    position_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, bar),
                          QStringLiteral("previewPosition"));
    titles->addWidget(name_);
    titles->addWidget(position_);
    row->addLayout(titles, 1);
    previous_ =
        Ui::named(Ui::iconButton(MaterialIcons::chevronLeft, tr("Previous file"), false, bar),
                  QStringLiteral("previousFile"));
    next_ = Ui::named(Ui::iconButton(MaterialIcons::chevronRight, tr("Next file"), false, bar),
                      QStringLiteral("nextFile"));
    QToolButton* open =
        Ui::named(Ui::iconButton(MaterialIcons::openInNew, tr("Open in another app"), false, bar),
                  QStringLiteral("openExternally"));
    connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });
    connect(open, &QToolButton::clicked, this, &PreviewScreen::openExternally);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(open);
    // A single file has nowhere to step to, so the arrows and the position are hidden. The list
    // does not change afterwards, so this is settled once.
    const bool several = paths_.size() >= 2;
    previous_->setVisible(several);
    next_->setVisible(several);
    position_->setVisible(several);
    page->addWidget(bar);

    auto* surface = Ui::named(new QWidget(this), QStringLiteral("previewBody"));
    surface->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps this background from spreading to the viewers placed inside.
    // The colour is read once, when the screen is built.
    surface->setStyleSheet(QStringLiteral("QWidget#previewBody { background: %1; }")
                               .arg(AppTheme::current().surfaceContainerLow.name()));
    body_ = new QVBoxLayout(surface);
    body_->setContentsMargins(0, 0, 0, 0);
    page->addWidget(surface, 1);

    for (const auto& [key, by] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The keys work while the focus is on this screen or on a widget within it, which includes
        // the viewer.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The init-capture makes a plain copy, because C++17 does not allow a structured binding
        // to be captured directly.
        connect(shortcut, &QShortcut::activated, this, [this, by = by] { step(by); });
    }
    // Must come last: it fills the labels, buttons and body layout created above.
    _show();
}

// Stops at both ends instead of wrapping round. On the first file, step(-1) clamps back to 0 and
// returns, so the current viewer keeps its state and is not loaded again. The arrow keys still
// arrive here when the matching button is disabled.
void PreviewScreen::step(int by) {
    const int wanted = std::clamp(index_ + by, 0, std::max(0, int(paths_.size()) - 1));
    if (wanted == index_) {
        return;
    }
    index_ = wanted;
    _show();
}

void PreviewScreen::openExternally() {
    // An empty list leaves the index at 0, which would be out of range for at().
    if (!paths_.isEmpty()) {
        actions_->open(paths_.at(index_));
    }
}

void PreviewScreen::_show() {
    if (paths_.isEmpty()) {
        return;
    }
    const QString path = paths_.at(index_);
    const QString name = PreviewSupport::fileNameOf(path);
    name_->setText(name);
    name_->setToolTip(name);
    // The index counts from zero, so index 0 of 3 files reads "1 of 3".
    position_->setText(tr("%1 of %2").arg(index_ + 1).arg(paths_.size()));
    previous_->setEnabled(index_ > 0);
    next_->setEnabled(index_ < paths_.size() - 1);

    // A fresh viewer for every file: the previous one's loading state goes with it.
    delete viewer_;
    // Until a case assigns it, viewer_ holds the address of the deleted widget, so each kind has
    // to set it before it is added to the layout below. An image still being decoded for the old
    // viewer is discarded by that viewer's own guarded pointer.
    switch (PreviewSupport::previewKindFor(path)) {
        case PreviewKind::image:
            viewer_ = new ImagePreview(path);
            break;
        case PreviewKind::pdf:
            viewer_ = new PdfPreview(path);
            break;
        case PreviewKind::text:
            viewer_ = new TextPreview(path);
            break;
        case PreviewKind::unsupported: {
            auto* message = new PreviewMessage(
                MaterialIcons::playCircle,
                tr("No in-app preview for %1").arg(PreviewSupport::unsupportedLabel(path)),
                tr("Audio and video would need a media player bundled with the app, and "
                   "Ferrowick does not ship one. The file was written normally — open it in "
                   "your usual player to check it."));
            QPushButton* button =
                message->addButton(tr("Open in another app"), MaterialIcons::openInNew);
            // The button belongs to the message and disappears with it, so the index at the time
            // of a click is still that of the file described.
            connect(button, &QPushButton::clicked, this, &PreviewScreen::openExternally);
            viewer_ = message;
            break;
        }
    }
    // The viewers are created without a parent; adding them to the layout makes the body surface
    // their owner.
    body_->addWidget(viewer_);
}
