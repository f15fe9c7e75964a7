#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "models/pdf_split_group.h"
#include "models/pdf_split_mode.h"

// The user's choice of how to cut a PDF. `groupsFor` turns it into page groups for a known page
// count; the screen's preview of the number of files and the split itself both use it, so the
// two can never disagree.
struct PdfSplitSpec {
    // Pages per file in chunk mode are kept within this range when used.
    static constexpr int minimumChunkSize = 1;
    static constexpr int maximumChunkSize = 500;

    PdfSplitMode mode = PdfSplitMode::everyPage;
    int chunkSize = 1;  // stored as typed; clamped when used
    QString ranges;     // the text typed in ranges mode, such as "1-3, 8-"

    struct Changes {
        std::optional<PdfSplitMode> mode;
        std::optional<int> chunkSize;
        std::optional<QString> ranges;
    };
    PdfSplitSpec copyWith(const Changes& changes) const;

    // The groups of a document of `pageCount` pages, in output order; none when the count is
    // below 1 or (in ranges mode) no piece of the text is valid.
    QList<PdfSplitGroup> groupsFor(int pageCount) const;

    bool operator==(const PdfSplitSpec&) const = default;

private:
    // Each comma-separated piece is read on its own: "5", "2-4", "8-" (to the end). Invalid
    // pieces are skipped, so a half-typed text still previews what it can.
    static QList<PdfSplitGroup> _groupsFromRanges(const QString& text, int pageCount);
};
