#pragma once

#include <QLabel>
#include <QWidget>

// A note under a control: a small icon and a small text, top-aligned, muted, or in the error
// colour when flagged.
class InfoRow : public QWidget {
    Q_OBJECT

public:
    InfoRow(char16_t glyph, const QString& text, bool error = false, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setError(bool error);
    void setGlyph(char16_t glyph);
    QString text() const { return text_->text(); }
    bool isError() const { return error_; }

private:
    void _restyle();

    QLabel* icon_;
    QLabel* text_;
    char16_t glyph_;
    bool error_;
};
