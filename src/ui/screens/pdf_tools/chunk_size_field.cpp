/*
 * Offers one number through two inputs, a slider for the usual range and a field for exact typing.
 * Both only announce a wish through sizeChosen; the size itself is kept by the owner, who passes
 * it back through showSize to update slider, label and field together.
 */
#include "ui/screens/pdf_tools/chunk_size_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/widgets/discrete_slider.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

namespace {

constexpr int fieldWidth = 96;

}  // namespace

ChunkSizeField::ChunkSizeField(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chunkSizeField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto* sliderColumn = new QVBoxLayout;
    sliderColumn->setSpacing(4);
    auto* labels = new QHBoxLayout;
    labels->addWidget(fieldLabel(tr("Pages per file"), this));
    labels->addStretch(1);
    value_ = Ui::named(Ui::label(QString(), TextStyle::labelLarge, false, this),
                       QStringLiteral("chunkSizeValue"));
    value_->setProperty("tone", QStringLiteral("primary"));
    AppTheme::setTextStyle(value_, TextStyle::labelLarge);
    labels->addWidget(value_);
    sliderColumn->addLayout(labels);
    // One step fewer than the maximum puts a stop on every whole number from 1 upwards.
    slider_ = Ui::named(new DiscreteSlider(1, sliderMaximum, sliderMaximum - 1, this),
                        QStringLiteral("chunkSizeSlider"));
    slider_->setAccessibleName(tr("Pages per file"));
    connect(slider_, &DiscreteSlider::chosen, this, &ChunkSizeField::sizeChosen);
    sliderColumn->addWidget(slider_);
    row->addLayout(sliderColumn, 1);

    auto* fieldColumn = new QVBoxLayout;
    fieldColumn->setSpacing(4);
    fieldColumn->addWidget(fieldLabel(tr("Per file"), this));
    field_ = Ui::named(new QLineEdit(this), QStringLiteral("pdf-split-chunk"));
    field_->setAccessibleName(tr("Per file"));
    field_->setFixedWidth(fieldWidth);
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    field_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), field_));
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int size = text.toInt(&ok);
        // An emptied field does not parse as a number, so it announces nothing and the last size
        // stays in force.
        if (ok) {
            Q_EMIT sizeChosen(size);
        }
    });
    fieldColumn->addWidget(field_);
    row->addLayout(fieldColumn);
}

QString ChunkSizeField::valueLabel() const {
    return value_->text();
}

void ChunkSizeField::showSize(int chunkSize, std::optional<int> pageCount) {
    // The slider ends at the page count, but never below 2, so a one-page document still leaves it
    // a range to span. An unknown count gives the full range.
    const int end = pageCount ? std::clamp(*pageCount, 2, sliderMaximum) : sliderMaximum;
    if (slider_->maximum() != end) {
        slider_->setStops(1, end, end - 1);
    }
    // Only the slider is clamped. With an end of 10 and a size of 50 it rests at 10, while the
    // label and the field still say 50.
    slider_->showValue(std::clamp(chunkSize, 1, end));
    value_->setText(QString::number(chunkSize));
    bool ok = false;
    const int typed = field_->text().toInt(&ok);
    // An emptied field being typed into is left alone until it reads as a number again.
    if (ok ? typed != chunkSize : !field_->hasFocus()) {
        field_->setText(QString::number(chunkSize));
    }
}
