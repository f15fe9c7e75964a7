#include "services/document/page_range.h"

#include <QStringList>
#include <algorithm>

namespace {

// A whole number as the user typed it: optional sign, digits, nothing else.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QList<int> PageRange::pageIndices(int pageCount, const std::optional<QString>& pageRange) {
    QList<int> all;
    for (int page = 1; page <= pageCount; ++page) {
        all.append(page);
    }
    if (!pageRange || pageRange->trimmed().isEmpty()) {
        return all;
    }
    const QStringList pieces = pageRange->trimmed().split(QLatin1Char('-'));
    const auto first = wholeNumber(pieces.first().trimmed());
    if (!first) {
        return all;
    }
    qint64 last = pageCount;
    if (pieces.size() > 1) {
        if (const auto second = wholeNumber(pieces.at(1).trimmed())) {
            last = *second;
        }
    }
    QList<int> selected;
    for (qint64 page = std::max<qint64>(*first, 1); page <= std::min<qint64>(last, pageCount);
         ++page) {
        selected.append(int(page));
    }
    return selected;
}
