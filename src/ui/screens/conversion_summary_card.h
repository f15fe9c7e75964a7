#pragma once

#include <QWidget>

class GlyphIcon;
class QLabel;
class SizeDeltaBadge;

// How an ended batch went, in one line ("All 3 converted", "1 converted, 1 failed" …) with,
// when something was converted, how much smaller the outputs are and how many are ready.
class ConversionSummaryCard : public QWidget {
    Q_OBJECT

public:
    explicit ConversionSummaryCard(QWidget* parent = nullptr);

    // From the counts of converted, failed and cancelled files, and the total sizes.
    void setSummary(int succeeded, int failed, int cancelled, qint64 inputBytes,
                    qint64 outputBytes);

    // The headline for those counts.
    static QString headline(int succeeded, int failed, int cancelled);

    QLabel* headlineLabel() const { return headline_; }
    QLabel* readyLabel() const { return ready_; }
    SizeDeltaBadge* sizeBadge() const { return sizeDelta_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool success_ = false;
    QLabel* icon_;
    QLabel* headline_;
    QWidget* details_;
    SizeDeltaBadge* sizeDelta_;
    QLabel* ready_;
};
