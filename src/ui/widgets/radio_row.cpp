/*
 * Paints a radio mark and places it in a clickable list row. RadioMark holds the checked state;
 * RadioRow passes setChecked() and isChecked() through to it, so the two cannot disagree. Neither
 * changes the state on a click.
 */
#include "ui/widgets/radio_row.h"

#include <QPainter>

#include "ui/theme/app_theme.h"

// The Material radio button: a ring, filled with a dot when checked.
class RadioMark : public QWidget {
public:
    explicit RadioMark(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(24, 24);
        // Clicks on the mark go to the widget beneath it, so the mark does not swallow them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setChecked(bool checked) {
        checked_ = checked;
        update();
    }
    bool isChecked() const { return checked_; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = AppTheme::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The floating-point rectangle gives the true centre (12, 12); QRect::center() would round
        // to (11, 11).
        const QPointF centre = QRectF(rect()).center();
        const QColor ink = checked_ ? s.primary : s.onSurfaceVariant;
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 9, 9);
        if (checked_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            // The 2 px ring covers radii 8 to 10, so a dot of radius 5 leaves a gap of 3 px.
            painter.drawEllipse(centre, 5, 5);
        }
    }

private:
    bool checked_ = false;
};

RadioRow::RadioRow(const QString& title, QWidget* parent)
    : ListRow(new RadioMark, title, QString(), parent) {
    mark_ = findChild<RadioMark*>();
    setClickable(true);
}

void RadioRow::setChecked(bool checked) {
    mark_->setChecked(checked);
    // The mark is only painted, so the description is what tells a screen reader that the row is
    // selected.
    setAccessibleDescription(checked ? tr("Selected") : QString());
}

bool RadioRow::isChecked() const {
    return mark_->isChecked();
}
