/*
 * Builds one radio row for each entry of allPdfCompressionLevels and reports a click as
 * levelChosen. The click handler stores nothing here; showLevel sets the checked row from the
 * level it is given.
 */
#include "ui/screens/pdf_tools/pdf_compress_options.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/radio_row.h"
#include "ui/widgets/ui_helpers.h"

PdfCompressOptions::PdfCompressOptions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("compressOptions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* intro = Ui::label(tr("Choose how much quality to trade for size."),
                              TextStyle::bodyMedium, true, this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(4);
    for (const PdfCompressionLevel level : allPdfCompressionLevels) {
        auto* row =
            Ui::named(new RadioRow(label(level), this), QStringLiteral("level-") + name(level));
        row->setSubtitle(description(level));
        row->setPadding(4, 8);
        connect(row, &RadioRow::clicked, this, [this, level] { Q_EMIT levelChosen(level); });
        column->addWidget(row);
        rows_.push_back(row);
    }
}

void PdfCompressOptions::showLevel(PdfCompressionLevel level) {
    // The constructor adds the rows in the order of allPdfCompressionLevels, so index i means the
    // same level in both. Rows added in another order would check the wrong one.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->setChecked(allPdfCompressionLevels[i] == level);
    }
}
