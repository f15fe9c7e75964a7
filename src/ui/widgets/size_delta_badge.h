#pragma once

#include <QWidget>

// How much an output grew or shrank against its input: "-40% smaller" on the primary container
// colours, "+12% larger" in muted colours, in a small rounded box. Shared by the progress rows,
// the batch summary and the PDF tools screen.
class SizeDeltaBadge : public QWidget {
    Q_OBJECT

public:
    explicit SizeDeltaBadge(QWidget* parent = nullptr);
    SizeDeltaBadge(qint64 before, qint64 after, QWidget* parent = nullptr);

    void setSizes(qint64 before, qint64 after);

    QString text() const { return text_; }
    bool isSmaller() const { return smaller_; }

    // "{delta} smaller" when the output is smaller, otherwise "{delta} larger".
    static QString textFor(qint64 before, qint64 after);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool smaller_ = false;
};
