#pragma once

#include <QWidget>
#include <optional>

#include "models/pdf_split_spec.h"

class GlyphIcon;
class QLabel;

// How many files a split will make, worked out by the same rule the split follows: an
// hourglass while the page count is awaited, the error colour when the choice matches no pages.
class SplitSummary : public QWidget {
    Q_OBJECT

public:
    explicit SplitSummary(QWidget* parent = nullptr);

    // `pageCount` none: not known (yet).
    void showSummary(const PdfSplitSpec& spec, std::optional<int> pageCount);

    QString text() const;
    bool isError() const { return error_; }

private:
    GlyphIcon* icon_ = nullptr;
    QLabel* text_;
    bool error_ = false;
    class QHBoxLayout* row_;
};
