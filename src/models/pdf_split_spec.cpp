/*
 * Works out which pages go into each output file of a split. Page numbers are 1-based in the typed
 * ranges and in the labels but 0-based in the resulting groups, and groupOf is the one place that
 * converts. Unusable pieces of a range text are skipped without an error, so the result can be
 * empty.
 */
#include "models/pdf_split_spec.h"

#include <QStringList>
#include <algorithm>

namespace {

// Expects first to be no greater than last. Pages 1 to 3 give indexes 0, 1, 2 and label "1-3";
// page 4 alone gives index 3 and label "4".
PdfSplitGroup groupOf(int first, int last) {  // 1-based, inclusive
    PdfSplitGroup group;
    group.pages.reserve(last - first + 1);
    for (int page = first; page <= last; ++page) {
        group.pages.append(page - 1);
    }
    group.label =
        first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
    return group;
}

// None for empty text, for anything that is not a whole number and for values too large for an
// int.
std::optional<int> readInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

PdfSplitSpec PdfSplitSpec::copyWith(const Changes& changes) const {
    PdfSplitSpec copy = *this;
    copy.mode = changes.mode.value_or(mode);
    copy.chunkSize = changes.chunkSize.value_or(chunkSize);
    copy.ranges = changes.ranges.value_or(ranges);
    return copy;
}

QList<PdfSplitGroup> PdfSplitSpec::groupsFor(int pageCount) const {
    QList<PdfSplitGroup> groups;
    if (pageCount < 1) {
        return groups;
    }
    switch (mode) {
        case PdfSplitMode::everyPage:
            for (int page = 1; page <= pageCount; ++page) {
                groups.append(groupOf(page, page));
            }
            break;
        case PdfSplitMode::chunk: {
            // The bounds are applied here, not in copyWith, and they matter to the loop: a step of
            // 0 would never reach pageCount.
            const int size = std::clamp(chunkSize, minimumChunkSize, maximumChunkSize);
            for (int start = 0; start < pageCount; start += size) {
                // The last group may be shorter: 10 pages in chunks of 4 give 1-4, 5-8 and 9-10.
                const int end = std::min(start + size, pageCount);
                groups.append(groupOf(start + 1, end));
            }
            break;
        }
        case PdfSplitMode::ranges:
            groups = _groupsFromRanges(ranges, pageCount);
            break;
    }
    return groups;
}

// Groups follow the typed order, and repeated or overlapping ranges are kept. With 10 pages, "1-3,
// 5, 8-" gives 1-3, 5 and 8-10.
QList<PdfSplitGroup> PdfSplitSpec::_groupsFromRanges(const QString& text, int pageCount) {
    QList<PdfSplitGroup> groups;
    for (const QString& rawPiece : text.split(QLatin1Char(','))) {
        const QString piece = rawPiece.trimmed();
        if (piece.isEmpty()) {
            continue;
        }
        const qsizetype dash = piece.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const auto value = readInteger(piece);
            if (value && *value >= 1 && *value <= pageCount) {
                groups.append(groupOf(*value, *value));
            }
            continue;
        }
        const auto first = readInteger(piece.left(dash).trimmed());
        // The start must be a real page, so "-3", whose left side is empty, is dropped. This check
        // also ensures that first does not exceed pageCount, as the clamp below requires.
        if (!first || *first < 1 || *first > pageCount) {
            continue;
        }
        const auto right = readInteger(piece.mid(dash + 1).trimmed());
        // An open or unreadable end runs to the last page. A readable one is pulled into range:
        // with 10 pages "8-99" ends at 10, and "5-2" becomes page 5 alone.
        const int last = right ? std::clamp(*right, *first, pageCount) : pageCount;
        groups.append(groupOf(*first, last));
    }
    return groups;
}
