#pragma once

#include <QWidget>
#include <vector>

#include "models/pdf_compression_level.h"

class RadioRow;

// The four compression levels as a radio list, from the smallest file to no loss at all.
class PdfCompressOptions : public QWidget {
    Q_OBJECT

public:
    explicit PdfCompressOptions(QWidget* parent = nullptr);

    void showLevel(PdfCompressionLevel level);
    const std::vector<RadioRow*>& rows() const { return rows_; }

Q_SIGNALS:
    void levelChosen(PdfCompressionLevel level);

private:
    std::vector<RadioRow*> rows_;
};
