#pragma once

#include <QList>
#include <QString>
#include <optional>

// The pages a page-range text selects, as the user types it: "2-7", "3" or "3-" (page 3 to
// the end), nothing or spaces for all pages. A text that does not start with a whole number
// ("abc", "-3", "2,4") selects all pages; numbers outside the document are clipped to it.
class PageRange {
public:
    // The selected 1-based page numbers in ascending order.
    static QList<int> pageIndices(int pageCount, const std::optional<QString>& pageRange);
};
