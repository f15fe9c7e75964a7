/*
 * Adds a grip and a remove button to the end of a file card and turns keys and clicks into
 * requests. The card changes no order and no list itself; it emits moveRequested or
 * removeRequested and leaves the rest to the listener. Focus and lifted_ share one outline, so a
 * change of either schedules a repaint.
 */
#include "ui/screens/pdf_tools/merge_file_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "ui/screens/pdf_tools/drag_handle.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

MergeFileCard::MergeFileCard(const FileInfo& file, QWidget* parent)
    : FileCard(file, nullptr, false, parent) {
    setObjectName(QStringLiteral("mergeFileCard"));
    setFocusPolicy(Qt::StrongFocus);
    auto* trailing = new QWidget(this);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    handle_ = new DragHandle(trailing);
    removeButton_ = Ui::named(Ui::iconButton(MaterialIcons::close, tr("Remove"), true, trailing),
                              QStringLiteral("removeFile"));
    // this-> is needed because the constructor's parameter file hides the method of the same name.
    connect(removeButton_, &QToolButton::clicked, this,
            [this] { Q_EMIT removeRequested(this->file().path); });
    row->addWidget(handle_);
    row->addWidget(removeButton_);
    setTrailing(trailing);
}

void MergeFileCard::setLifted(bool lifted) {
    if (lifted_ != lifted) {
        lifted_ = lifted;
        update();
    }
}

void MergeFileCard::paintEvent(QPaintEvent* event) {
    // The base card is painted first so that the outline lies on top of it.
    FileCard::paintEvent(event);
    if (!lifted_ && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(ColorRole::primary), 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-pixel pen is centred on its path, so without the inset of 1 half the line would be
    // clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppTheme::radiusMedium,
                            AppTheme::radiusMedium);
}

void MergeFileCard::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::AltModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Q_EMIT moveRequested(event->key() == Qt::Key_Up ? -1 : +1);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT removeRequested(file().path);
        return;
    }
    FileCard::keyPressEvent(event);
}

void MergeFileCard::focusInEvent(QFocusEvent* event) {
    FileCard::focusInEvent(event);
    update();
}

void MergeFileCard::focusOutEvent(QFocusEvent* event) {
    FileCard::focusOutEvent(event);
    update();
}
