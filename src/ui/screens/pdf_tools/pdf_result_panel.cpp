/*
 * Builds the card once with empty labels and fills it in showState, which sets each text anew and
 * so can be called again for a later run. The text getters read the labels back, so destination()
 * returns the line as shown, with a long folder already shortened. The button's click is only
 * passed on as startOverRequested.
 */
#include "ui/screens/pdf_tools/pdf_result_panel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/card.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/notes_card.h"
#include "ui/widgets/size_delta_badge.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

PdfResultPanel::PdfResultPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfResultPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* card = Ui::named(new Card(Card::Tone::low, this), QStringLiteral("pdfResultCard"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(20, 18, 20, 18);
    cardRow->setSpacing(16);
    auto* check = new GlyphIcon(MaterialIcons::check, 26, ColorRole::onPrimaryContainer, card);
    check->setTile(ColorRole::primaryContainer, 44, 22);
    cardRow->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    headline_ = Ui::named(Ui::label(QString(), TextStyle::titleLarge, false, card),
                          QStringLiteral("pdfResultHeadline"));
    headline_->setWordWrap(true);
    texts->addWidget(headline_);
    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(10);
    badge_ = new SizeDeltaBadge(card);
    sizes->addWidget(badge_);
    sizeLine_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, true, card),
                          QStringLiteral("pdfResultSize"));
    sizes->addWidget(sizeLine_, 1);
    texts->addLayout(sizes);
    auto* where = new QHBoxLayout;
    where->setSpacing(8);
    where->addWidget(new GlyphIcon(MaterialIcons::folder, 18, ColorRole::onSurfaceVariant, card));
    destination_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, card),
                             QStringLiteral("pdfResultFolder"));
    // The folder can be selected and copied with the mouse; what is copied is the text shown,
    // which may be the shortened one.
    destination_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->addWidget(destination_, 1);
    texts->addLayout(where);
    cardRow->addLayout(texts, 1);
    column->addWidget(card);

    notes_ = new NotesCard(this);
    column->addWidget(notes_);

    QPushButton* again = Ui::named(
        Ui::button(tr("Start another"), Ui::ButtonVariant::text, MaterialIcons::restartAlt, this),
        QStringLiteral("pdfStartAnother"));
    connect(again, &QPushButton::clicked, this, &PdfResultPanel::startOverRequested);
    column->addWidget(again, 0, Qt::AlignLeft);
}

QString PdfResultPanel::headline() const {
    return headline_->text();
}

QString PdfResultPanel::sizeLine() const {
    return sizeLine_->text();
}

QString PdfResultPanel::destination() const {
    return destination_->text();
}

void PdfResultPanel::showState(const PdfToolsState& state) {
    const int outputs = int(state.outputPaths.size());
    headline_->setText(state.resultHeadline());
    badge_->setSizes(state.inputBytes(), state.outputBytes);
    // Just one output takes the singular text, so none at all reads "0 files". In the plural text
    // the first arg fills %1 with the size and the second fills %2 with the count.
    sizeLine_->setText(
        outputs == 1
            ? tr("%1 · 1 file").arg(Helpers::formatBytes(state.outputBytes))
            : tr("%1 · %2 files").arg(Helpers::formatBytes(state.outputBytes)).arg(outputs));
    QString destination;
    // front() must not be called on an empty list, so without outputs both the line and its
    // tooltip stay empty.
    if (outputs > 0) {
        // The folder of the first output stands for all of them, so the line holds only if the
        // outputs share one folder.
        destination = Helpers::truncateMiddle(QFileInfo(state.outputPaths.front()).absolutePath(),
                                              destinationLength);
        if (outputs > 1) {
            // The count is added after the shortening, so it is not cut, but the line can grow
            // past destinationLength: with four outputs, "all 4 files" follows the folder.
            destination += tr("  ·  all %1 files").arg(outputs);
        }
    }
    destination_->setText(destination);
    // The tooltip has the whole path, as the label may have lost its middle.
    destination_->setToolTip(outputs > 0 ? QFileInfo(state.outputPaths.front()).absolutePath()
                                         : QString());
    notes_->setVisible(!state.warnings.isEmpty());
    // The notes are set even when there are none, so those of an earlier run are replaced.
    notes_->setNotes(state.warnings);
}
