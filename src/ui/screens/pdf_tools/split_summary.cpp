/*
 * Turns a split choice and a page count into one line of text with an icon. Each call of
 * showSummary() works out glyph, colour, text and error flag together, then applies them, so
 * isError() and text() describe the same summary.
 */
#include "ui/screens/pdf_tools/split_summary.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/theme/material_icons.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/ui_helpers.h"

SplitSummary::SplitSummary(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splitSummary"));
    // Only the text is placed here; the icon is created by the first showSummary() and inserted in
    // front of it.
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(10);
    text_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, false, this),
                      QStringLiteral("splitSummaryText"));
    text_->setWordWrap(true);
    row_->addWidget(text_, 1);
}

QString SplitSummary::text() const {
    return text_->text();
}

void SplitSummary::showSummary(const PdfSplitSpec& spec, std::optional<int> pageCount) {
    char16_t glyph = MaterialIcons::info;
    ColorRole ink = ColorRole::primary;
    QString text;
    bool error = false;
    if (!pageCount) {
        glyph = MaterialIcons::hourglassEmpty;
        ink = ColorRole::onSurfaceVariant;
        text = tr("Reading the document…");
    } else if (const qsizetype files = spec.groupsFor(*pageCount).size(); files == 0) {
        glyph = MaterialIcons::error;
        ink = ColorRole::error;
        error = true;
        text = spec.mode == PdfSplitMode::ranges
                   ? tr("Those ranges do not match any pages in this document.")
                   : tr("Nothing to split.");
    } else {
        text = files == 1 ? tr("This will create %1 file.").arg(files)
                          : tr("This will create %1 files.").arg(files);
    }
    // An icon is replaced only when its glyph or colour differs, so typing that merely changes the
    // count leaves it alone. Deleting it also takes it out of the row, and deleting null on the
    // first call does nothing.
    if (icon_ == nullptr || icon_->glyph() != glyph || icon_->ink() != ink) {
        delete icon_;
        icon_ = new GlyphIcon(glyph, 20, ink, this);
        row_->insertWidget(0, icon_, 0, Qt::AlignTop);
    }
    error_ = error;
    text_->setText(text);
    // The error colour is picked by the style sheet from this property, so it follows the theme.
    text_->setProperty("tone", error ? QStringLiteral("error") : QString());
    AppTheme::setTextStyle(text_, TextStyle::bodyMedium);
}
