#pragma once

#include <QWidget>
#include <optional>

#include "models/file_info.h"
#include "models/pdf_split_spec.h"

class ChunkSizeField;
class QLabel;
class QLineEdit;
class SegmentedButton;
class SplitSummary;

// How the one PDF is cut: its name and page count, the three ways to cut it, the pages per
// file or the typed ranges, and how many files that makes.
class PdfSplitOptions : public QWidget {
    Q_OBJECT

public:
    explicit PdfSplitOptions(QWidget* parent = nullptr);

    // `pageCount` none: not known (yet).
    void showOptions(const FileInfo& file, const PdfSplitSpec& spec, std::optional<int> pageCount);

    SplitSummary* summary() const { return summary_; }
    ChunkSizeField* chunkField() const { return chunk_; }
    QLineEdit* rangesField() const { return ranges_; }
    SegmentedButton* modes() const { return modes_; }

Q_SIGNALS:
    void specChanged(const PdfSplitSpec& spec);

private:
    PdfSplitSpec spec_;
    QLabel* header_;
    SegmentedButton* modes_;
    ChunkSizeField* chunk_;
    QWidget* rangesBox_;
    QLineEdit* ranges_;
    SplitSummary* summary_;
};
