/*
 * Picks an output path that no existing entry occupies, first the plain name and then numbered
 * ones. It looks at the disk but creates nothing.
 */
#include "utils/output_naming.h"

#include <QDir>
#include <QFileInfo>

#include "utils/helpers.h"

namespace OutputNaming {

namespace {

// exists() follows links and is false for a link whose target is gone, so such a link is tested
// for separately.
bool taken(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

}  // namespace

QString firstFreePath(const QString& folder, const QString& stem, const QString& extension) {
    const QDir dir(folder);
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(extension));
        if (!taken(candidate)) {
            return candidate;
        }
    }
    // With all 9999 numbers taken, the name ends in the current time instead, so the search is
    // bounded.
    return dir.filePath(
        QStringLiteral("%1-%2.%3").arg(stem, Helpers::timestampSuffix(), extension));
}

QString freePath(const QString& folder, const QString& stem, const QString& extension) {
    const QString candidate = QDir(folder).filePath(stem + QLatin1Char('.') + extension);
    return taken(candidate) ? firstFreePath(folder, stem, extension) : candidate;
}

}  // namespace OutputNaming
