#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class InfoRow;

// The small controls the option panels are built from, each kept simple enough that a panel
// can set its value from the draft without triggering its own change signal.

// A Material switch: a pill track with a round thumb.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A switch with its label and a muted subtitle; the whole row toggles it.
class SwitchRow : public QWidget {
    Q_OBJECT

public:
    SwitchRow(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setChecked(bool checked);  // without emitting toggled
    bool isChecked() const;
    ToggleSwitch* toggle() const { return switch_; }

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ToggleSwitch* switch_;
};

// Segments of which exactly one is chosen.
class SegmentedButton : public QWidget {
    Q_OBJECT

public:
    SegmentedButton(const QStringList& labels, QWidget* parent = nullptr);

    void setCurrent(int index);  // without emitting chosen
    int current() const;
    QPushButton* segment(int index) const { return segments_.value(index); }

Q_SIGNALS:
    void chosen(int index);

private:
    QList<QPushButton*> segments_;
};

// A chip that can be chosen: the GIF and video resolution presets, the trim presets and the
// preset row. Selected chips fill with the secondary container colour.
class ChoiceChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit ChoiceChip(const QString& text, char16_t glyph = 0, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    bool selected_ = false;
};

// A label, a value badge at the right, a slider and a hint under it. The slider has a fixed
// number of steps between its ends; a value between steps is shown at its own position.
class SliderRow : public QWidget {
    Q_OBJECT

public:
    SliderRow(const QString& label, double minimum, double maximum, int steps,
              QWidget* parent = nullptr);

    // Shows the value (clamped into the range), its badge and its hint, without emitting.
    void setValue(double value, const QString& badge, const QString& hint);
    QSlider* slider() const { return slider_; }
    QString badge() const;
    QString hint() const;

    // The value at a slider position, snapped to the steps.
    double valueAt(int position) const;

Q_SIGNALS:
    void moved(double value);

private:
    double minimum_;
    double maximum_;
    int steps_;
    QLabel* badge_;
    QSlider* slider_;
    QLabel* hint_;
};

// A text field for a side in pixels: digits only, at most five; empty means "not set".
class NumberField : public QWidget {
    Q_OBJECT

public:
    NumberField(const QString& label, QWidget* parent = nullptr);

    // Leaves the text alone when it already says this value, so typing is never disturbed.
    void setValue(std::optional<int> value);
    QLineEdit* edit() const { return edit_; }

Q_SIGNALS:
    void edited(std::optional<int> value);

private:
    QLineEdit* edit_;
};

// A drop-down with a chevron painted at its right.
class DropDown : public QComboBox {
    Q_OBJECT

public:
    explicit DropDown(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bold muted label above a control.
QLabel* fieldLabel(const QString& text, QWidget* parent = nullptr);
