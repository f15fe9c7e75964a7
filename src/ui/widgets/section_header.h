#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// A section's title in bold with an optional muted subtitle below, and an optional text
// button at the right.
class SectionHeader : public QWidget {
    Q_OBJECT

public:
    explicit SectionHeader(const QString& title, const QString& subtitle = QString(),
                           QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);

    // Adds the text button at the right and returns it; the header keeps it.
    QPushButton* setAction(const QString& text, char16_t glyph = 0);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

private:
    QLabel* title_;
    QLabel* subtitle_;
    class QHBoxLayout* row_;
};
