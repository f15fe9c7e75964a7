/*
 * Shows a split spec and reports each edit as a complete new spec. The controls leave spec_ as it
 * is: they emit a copy with one field replaced, and spec_ moves on only when showOptions is
 * called. The listener must therefore feed each change back, or the next edit starts from the old
 * spec and drops the one before.
 */
#include "ui/screens/pdf_tools/pdf_split_options.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/pdf_tools/chunk_size_field.h"
#include "ui/screens/pdf_tools/split_summary.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

PdfSplitOptions::PdfSplitOptions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splitOptions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    header_ = Ui::named(Ui::label(QString(), TextStyle::titleMedium, false, this),
                        QStringLiteral("splitHeader"));
    header_->setWordWrap(true);
    column->addWidget(header_);

    QStringList labels;
    for (const PdfSplitMode mode : allPdfSplitModes) {
        labels.append(label(mode));
    }
    modes_ = Ui::named(new SegmentedButton(labels, this), QStringLiteral("splitModes"));
    modes_->setAccessibleName(tr("How to split"));
    // The segments follow the order of allPdfSplitModes, so the index that chosen reports also
    // finds the mode in that list.
    for (int i = 0; i < int(allPdfSplitModes.size()); ++i) {
        modes_->segment(i)->setObjectName(QStringLiteral("splitMode-") + name(allPdfSplitModes[i]));
    }
    connect(modes_, &SegmentedButton::chosen, this, [this](int index) {
        Q_EMIT specChanged(spec_.copyWith({.mode = allPdfSplitModes.at(index)}));
    });
    column->addWidget(modes_);

    chunk_ = new ChunkSizeField(this);
    connect(chunk_, &ChunkSizeField::sizeChosen, this,
            [this](int size) { Q_EMIT specChanged(spec_.copyWith({.chunkSize = size})); });
    column->addWidget(chunk_);

    rangesBox_ = new QWidget(this);
    auto* rangesColumn = new QVBoxLayout(rangesBox_);
    rangesColumn->setContentsMargins(0, 0, 0, 0);
    rangesColumn->setSpacing(4);
    rangesColumn->addWidget(fieldLabel(tr("Pages"), rangesBox_));
    ranges_ = Ui::named(new QLineEdit(rangesBox_), QStringLiteral("pdf-split-ranges"));
    ranges_->setAccessibleName(tr("Pages"));
    ranges_->setPlaceholderText(tr("e.g. 1-3, 4, 8-"));
    // textEdited is emitted for typing but not for setText, so showOptions can fill the field
    // without sending a change back.
    connect(ranges_, &QLineEdit::textEdited, this,
            [this](const QString& text) { Q_EMIT specChanged(spec_.copyWith({.ranges = text})); });
    rangesColumn->addWidget(ranges_);
    column->addWidget(rangesBox_);

    summary_ = new SplitSummary(this);
    column->addWidget(summary_);
}

void PdfSplitOptions::showOptions(const FileInfo& file, const PdfSplitSpec& spec,
                                  std::optional<int> pageCount) {
    spec_ = spec;
    QString header = file.name;
    if (pageCount) {
        header += *pageCount == 1 ? tr(" · 1 page") : tr(" · %1 pages").arg(*pageCount);
    }
    header_->setText(header);
    // The mode's numeric value serves as the segment index, so the values of PdfSplitMode must run
    // from 0 in the order of allPdfSplitModes.
    modes_->setCurrent(int(spec.mode));
    chunk_->setVisible(spec.mode == PdfSplitMode::chunk);
    chunk_->showSize(spec.chunkSize, pageCount);
    rangesBox_->setVisible(spec.mode == PdfSplitMode::ranges);
    // Typed text is the state's own; only a change from elsewhere is put into the field.
    if (ranges_->text() != spec.ranges) {
        // setText moves the cursor to the end, which would disturb typing in the middle of the
        // text if it ran on each update.
        ranges_->setText(spec.ranges);
    }
    summary_->showSummary(spec, pageCount);
}
