#pragma once

#include <QWidget>
#include <optional>

class DiscreteSlider;
class QLabel;
class QLineEdit;

// Pages per file for a fixed-size split: a slider of whole numbers and, beside it, the number
// typed as "Per file". The slider ends at 50 pages, or sooner at the document's page count, as
// a larger size makes no further difference; the field takes any number, which the split
// clamps when it cuts.
class ChunkSizeField : public QWidget {
    Q_OBJECT

public:
    static constexpr int sliderMaximum = 50;

    explicit ChunkSizeField(QWidget* parent = nullptr);

    // Shows the size without reporting it; the field's text is left alone while it already
    // says this number, so typing is never disturbed.
    void showSize(int chunkSize, std::optional<int> pageCount);

    DiscreteSlider* slider() const { return slider_; }
    QLineEdit* field() const { return field_; }
    QString valueLabel() const;

Q_SIGNALS:
    void sizeChosen(int chunkSize);

private:
    DiscreteSlider* slider_;
    QLabel* value_;
    QLineEdit* field_;
};
