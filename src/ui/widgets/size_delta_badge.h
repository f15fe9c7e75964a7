#pragma once

#include <QWidget>

// How much an output's size changed against its input: "-40% smaller" in primary-container
// colours, or "+12% larger" in muted colours, bold in a small rounded box.
class SizeDeltaBadge : public QWidget {
    Q_OBJECT

public:
    SizeDeltaBadge(qint64 before, qint64 after, QWidget* parent = nullptr);

    void setSizes(qint64 before, qint64 after);

    QString text() const { return text_; }
    bool isSmaller() const { return smaller_; }

    static QString textFor(qint64 before, qint64 after);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool smaller_ = false;
};
