/*
 * Reads the beginning of a text file on a pool thread and shows it in a read-only view. The
 * constructor puts a spinner on the first page of a stacked layout and starts the work. _load runs
 * on the worker, touches no widget and hands back a plain value, which is queued to the UI thread.
 * There _show builds the second page, either the text or a failure message, switches to it and
 * emits loaded. It is meant to run once per viewer, because it switches to a fixed page number.
 */
#include "ui/screens/preview/text_preview.h"

#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "models/preview_support.h"
#include "ui/screens/preview/preview_message.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/circular_progress_indicator.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

TextPreview::TextPreview(const QString& path, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("textPreview"));
    stack_ = new QStackedLayout(this);
    auto* spinner = new QWidget(this);
    auto* centre = new QVBoxLayout(spinner);
    centre->addWidget(new CircularProgressIndicator(40, 4, spinner), 0, Qt::AlignCenter);
    stack_->addWidget(spinner);

    // The pointer travels through the worker but is tested only in the queued call on the UI
    // thread, where widgets are destroyed, so the viewer cannot vanish between the test and the
    // use. The call is posted to qApp for the same reason: the worker must not touch a viewer that
    // may be gone.
    QPointer<TextPreview> self(this);
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [self, path] {
        const Loaded result = _load(path);
        QMetaObject::invokeMethod(
            qApp,
            [self, result] {
                // Stepping to another file discards this viewer: its late answer goes nowhere.
                if (self) {
                    self->_show(result);
                }
            },
            Qt::QueuedConnection);
    });
}

TextPreview::Loaded TextPreview::_load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The read below stops at the limit, so the bytes alone cannot tell whether more follows; the
    // size can. A file of exactly the limit does not count as longer.
    const qint64 length = file.size();
    const QByteArray bytes = file.read(PreviewSupport::textLimitBytes);
    // A failed read can return an empty array, just as an empty file does. Only the error state
    // tells them apart, so an empty file is shown as empty text and not as a failure.
    if (file.error() != QFileDevice::NoError) {
        return {};
    }
    const bool longer = length > PreviewSupport::textLimitBytes;
    // The limit can cut a multi-byte character in half, so the decoder is told whether the bytes
    // stop early.
    return {true, PreviewSupport::decodeText(bytes, longer), longer};
}

void TextPreview::_show(const Loaded& result) {
    if (!result.ok) {
        stack_->addWidget(new PreviewMessage(
            MaterialIcons::article, tr("Could not read this file"),
            tr("It may have been moved or deleted since it was created."), this));
    } else {
        auto* page = new QWidget(this);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (result.longer) {
            auto* notice =
                Ui::named(Ui::label(tr("Showing the first %1. The file itself is complete.")
                                        .arg(Helpers::formatBytes(PreviewSupport::textLimitBytes)),
                                    TextStyle::bodyMedium, false, page),
                          QStringLiteral("previewNotice"));
            notice->setWordWrap(true);
            notice->setContentsMargins(16, 10, 16, 10);
            notice->setAutoFillBackground(true);
            const ColorScheme& s = AppTheme::current();
            notice->setStyleSheet(
                QStringLiteral("background: %1; color: %2;")
                    .arg(s.secondaryContainer.name(), s.onSecondaryContainer.name()));
            column->addWidget(notice);
        }
        auto* text = Ui::named(new QPlainTextEdit(page), QStringLiteral("previewText"));
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFrameShape(QFrame::NoFrame);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(13);
        text->setFont(mono);
        // In Qt a style sheet's font rules win over setFont, so the size and family are given here
        // as well.
        text->setStyleSheet(
            QStringLiteral("font-size: 13px; font-family: \"%1\";").arg(mono.family()));
        text->setPlainText(result.text);
        column->addWidget(text, 1);
        stack_->addWidget(page);
    }
    // The spinner holds index 0, so the page added above is index 1 in both branches.
    stack_->setCurrentIndex(1);
    Q_EMIT loaded();
}
