/*
 * Builds small form controls from painted buttons and composed child widgets, keeping two
 * directions of change apart. What the user clicks, drags or types leaves through signals such as
 * chosen, moved and edited, while the setters defined here change the display without emitting
 * them. An owner can therefore answer a signal by setting the same value again without starting a
 * loop. Controls that paint themselves read the theme's colours at each paint.
 */
#include "ui/widgets/form_controls.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, 1, width() - 2, height() - 2);
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(s.outline, 2));
    painter.setBrush(on ? s.primary : s.surfaceContainerHighest);
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), track.height() / 2, track.height() / 2);
    const double diameter = on ? 24 : 16;
    // Both thumb sizes are centred 16 from their end of the track, so the small one sits where the
    // large one would. At 52 wide the track runs from 1 to 51, which puts the centre at 35 when on
    // and 17 when off.
    const double centreX = on ? track.right() - 4 - 12 : track.left() + 4 + 12;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? s.onPrimary : s.outline);
    painter.drawEllipse(QPointF(centreX, track.center().y()), diameter / 2, diameter / 2);
    if (hasFocus()) {
        painter.setPen(QPen(s.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                                height() / 2.0);
    }
}

SwitchRow::SwitchRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(Ui::label(title, TextStyle::bodyLarge, false, this));
    QLabel* sub = Ui::label(subtitle, TextStyle::bodySmall, true, this);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    switch_ = new ToggleSwitch(this);
    // The switch draws no text of its own, so the row's title becomes its name for screen readers.
    switch_->setAccessibleName(title);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &ToggleSwitch::toggled, this, &SwitchRow::toggled);
    setCursor(Qt::PointingHandCursor);
}

void SwitchRow::setChecked(bool checked) {
    // The switch's toggled signal is forwarded as the row's own, so blocking it here keeps a value
    // set from code from looking like a user's change.
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(checked);
    switch_->update();
}

bool SwitchRow::isChecked() const {
    return switch_->isChecked();
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Goes through the switch, so a click beside it emits toggled just as a click on it does.
        switch_->toggle();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

SegmentedButton::SegmentedButton(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new QPushButton(labels[i], this);
        segment->setProperty("variant", QStringLiteral("segment"));
        // The first test wins when there is only one label, which makes that segment "first".
        segment->setProperty("position", i == 0                   ? QStringLiteral("first")
                                         : i == labels.size() - 1 ? QStringLiteral("last")
                                                                  : QStringLiteral("middle"));
        segment->setCheckable(true);
        // Exclusive among buttons with the same parent, so two segmented buttons do not disturb
        // each other. Nothing is checked at the start, and current() gives -1 until a segment is
        // clicked or set.
        segment->setAutoExclusive(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Uses clicked, which setChecked() does not emit. Clicking the segment that is already
        // chosen emits chosen again, so receivers must cope with a repeated index.
        connect(segment, &QPushButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        row->addWidget(segment);
        segments_.append(segment);
    }
    setMaximumWidth(120 * int(labels.size()));
}

void SegmentedButton::setCurrent(int index) {
    // An index out of range yields a null pointer and leaves the current choice as it was.
    if (QPushButton* segment = segments_.value(index)) {
        const QSignalBlocker blocker(segment);
        segment->setChecked(true);
    }
}

int SegmentedButton::current() const {
    for (int i = 0; i < segments_.size(); ++i) {
        if (segments_[i]->isChecked()) {
            return i;
        }
    }
    return -1;
}

ChoiceChip::ChoiceChip(const QString& text, char16_t glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the chip when the pointer enters or leaves; paintEvent() reads underMouse()
    // and would otherwise show a stale fill.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChoiceChip::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        // The chip is not a checkable button, so its state is told to screen readers through the
        // description.
        setAccessibleDescription(selected ? tr("Selected") : QString());
        update();
    }
}

QSize ChoiceChip::sizeHint() const {
    const int text =
        QFontMetrics(AppTheme::font(TextStyle::labelLarge)).horizontalAdvance(this->text());
    // Text 40 wide gives 72 without a glyph and 94 with one. These paddings go with the offsets in
    // paintEvent(), so change both together or the text may be cut off.
    return {text + 32 + (glyph_ != 0 ? 22 : 0), 36};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = selected_ ? s.secondaryContainer : s.surfaceContainerLow;
    if (underMouse()) {
        fill = selected_ ? s.secondaryContainer.darker(104) : s.surfaceContainerHigh;
    }
    painter.setBrush(fill);
    // Focus takes precedence over selection for the border; a selected chip without focus gets a
    // border in its base fill colour.
    painter.setPen(hasFocus() ? QPen(s.primary, 2)
                              : QPen(selected_ ? s.secondaryContainer : s.outlineVariant, 1));
    painter.drawRoundedRect(box, AppTheme::radiusSmall, AppTheme::radiusSmall);
    int x = 16;
    if (glyph_ != 0) {
        painter.setPen(s.primary);
        painter.setFont(MaterialIcons::font(16));
        // The glyph box runs from 12 to 30 and the text then starts at 34, leaving a gap of 4.
        painter.drawText(QRect(x - 4, 0, 18, height()), Qt::AlignCenter,
                         MaterialIcons::text(glyph_));
        x += 18;
    }
    painter.setPen(selected_ ? s.onSecondaryContainer : s.onSurfaceVariant);
    painter.setFont(AppTheme::font(TextStyle::labelLarge));
    painter.drawText(QRect(x, 0, width() - x - 12, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

SliderRow::SliderRow(const QString& label, double minimum, double maximum, int steps,
                     QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), steps_(steps) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(Ui::label(label, TextStyle::labelLarge, false, this));
    top->addStretch(1);
    badge_ = Ui::named(Ui::label(QString(), TextStyle::labelLarge, false, this),
                       QStringLiteral("sliderBadge"));
    top->addWidget(badge_);
    column->addLayout(top);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setAccessibleName(label);
    // Fine positions so a value between steps sits where it belongs; moves snap to steps.
    slider_->setRange(0, 1000);
    slider_->setCursor(Qt::PointingHandCursor);
    column->addWidget(slider_);
    hint_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, this),
                      QStringLiteral("sliderHint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);
    // Fires for user moves only, since setValue() blocks the slider's signals. The emitted value
    // is already snapped, while the handle itself may rest between steps.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int position) { Q_EMIT moved(valueAt(position)); });
}

// With a range of 0 to 100 and 4 steps, position 430 is 0.43 of the way, 1.72 steps, rounded to 2,
// so the value is 50. The number of steps must be above zero because it divides.
double SliderRow::valueAt(int position) const {
    const double fraction = double(position) / 1000.0;
    const double stepped = std::round(fraction * steps_) / steps_;
    return minimum_ + stepped * (maximum_ - minimum_);
}

void SliderRow::setValue(double value, const QString& badge, const QString& hint) {
    const double clamped = std::clamp(value, minimum_, maximum_);
    // The inverse of valueAt() but without snapping: 55 in a range of 0 to 200 lands at position
    // 275. The maximum must be greater than the minimum, or this divides by zero.
    const int position = int(std::lround((clamped - minimum_) / (maximum_ - minimum_) * 1000.0));
    // While the user holds the handle it is left under the pointer and not pulled to the snapped
    // value; the badge and hint below are still updated.
    if (slider_->value() != position && !slider_->isSliderDown()) {
        const QSignalBlocker blocker(slider_);
        slider_->setValue(position);
    }
    badge_->setText(badge);
    hint_->setText(hint);
    // A hidden label takes no room in the column, so a row without a hint is shorter.
    hint_->setVisible(!hint.isEmpty());
    slider_->setAccessibleDescription(badge);
}

QString SliderRow::badge() const {
    return badge_->text();
}

QString SliderRow::hint() const {
    return hint_->text();
}

NumberField::NumberField(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(fieldLabel(label, this));
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(label);
    // Accepts the empty text too, as that stands for no value. Five digits reach at most 99999, so
    // the conversion to int cannot overflow.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), edit_));
    edit_->setMaxLength(5);
    auto* suffix = new QLabel(QStringLiteral("px"), edit_);
    AppTheme::setTextStyle(suffix, TextStyle::bodyMedium, true);
    // Keeps typed digits from running under the suffix, which is laid out on top of the edit field
    // itself.
    edit_->setTextMargins(0, 0, 24, 0);
    auto* inner = new QHBoxLayout(edit_);
    inner->setContentsMargins(0, 0, 12, 0);
    inner->addStretch(1);
    inner->addWidget(suffix);
    column->addWidget(edit_);
    // textEdited comes from the user's editing and not from setText(), so setValue() needs no
    // signal blocker. Empty text fails to convert and is reported as nullopt.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        Q_EMIT edited(ok ? std::optional(value) : std::nullopt);
    });
}

void NumberField::setValue(std::optional<int> value) {
    bool ok = false;
    const int shown = edit_->text().toInt(&ok);
    const std::optional<int> current = ok ? std::optional(shown) : std::nullopt;
    // Compares numbers, not text: with "0720" typed, a value of 720 changes nothing, and the
    // cursor stays where it is. Empty text equals nullopt and is likewise left alone.
    if (current != value) {
        edit_->setText(value ? QString::number(*value) : QString());
    }
}

DropDown::DropDown(QWidget* parent) : QComboBox(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void DropDown::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the chevron ends up on top of the box.
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setPen(AppTheme::current().onSurfaceVariant);
    painter.setFont(MaterialIcons::font(20));
    painter.drawText(QRect(width() - 34, 0, 28, height()), Qt::AlignCenter,
                     MaterialIcons::text(0xe5cf));  // expand_more
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    QLabel* label = Ui::label(text, TextStyle::labelLarge, true, parent);
    return label;
}
