#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// One row of a list or a card: an optional leading element, a title with an optional muted
// subtitle below it, and an optional trailing element. A clickable row shows a hover layer
// and a focus ring and answers to the mouse, Space and Enter.
class ListRow : public QWidget {
    Q_OBJECT

public:
    ListRow(QWidget* leading, const QString& title, const QString& subtitle = QString(),
            QWidget* parent = nullptr);

    // A row led by a 24 px icon in the muted colour.
    static ListRow* withIcon(char16_t glyph, const QString& title,
                             const QString& subtitle = QString(), QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);  // empty hides it
    void setTrailing(QWidget* trailing);        // the row keeps it
    void setClickable(bool clickable);
    void setPadding(int horizontal, int vertical);

    QString title() const;
    QString subtitle() const;
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    bool isClickable() const { return clickable_; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* row_;
    QLabel* title_;
    QLabel* subtitle_;
    bool clickable_ = false;
};
