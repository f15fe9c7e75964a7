#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// A small rounded badge: bold, slightly spaced text with an optional icon before it, in a
// colour on a 12 % tint of that colour.
class FormatPill : public QWidget {
    Q_OBJECT

public:
    FormatPill(const QString& text, std::optional<QColor> color = std::nullopt, char16_t glyph = 0,
               bool small = false, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(std::optional<QColor> color);
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints a pill at `topLeft`, as list rows draw it without a widget; returns its size.
    static QSize paint(QPainter& painter, QPoint topLeft, const QString& text, const QColor& color,
                       char16_t glyph, bool small);
    static QSize measure(const QString& text, char16_t glyph, bool small);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color() const;

    QString text_;
    std::optional<QColor> color_;
    char16_t glyph_;
    bool small_;
};
