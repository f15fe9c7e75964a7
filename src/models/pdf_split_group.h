#pragma once

#include <QList>
#include <QString>

// The pages of one output file of a split, and the label its file name carries ("4", "1-3").
struct PdfSplitGroup {
    QList<int> pages;  // 0-based page indexes, ascending
    QString label;

    bool operator==(const PdfSplitGroup&) const = default;
};
