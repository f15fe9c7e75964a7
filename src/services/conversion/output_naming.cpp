/*
 * Finds a path that nothing occupies at the moment of asking, trying the plain name, then numbered
 * ones, then a time stamp. Nothing is reserved, so the name can still be taken before the file is
 * written, and whoever creates it must refuse to replace.
 */
#include "services/conversion/output_naming.h"

#include <QDir>
#include <QFileInfo>

#include "utils/helpers.h"

namespace OutputNaming {

namespace {

// exists() follows links and is false for a dangling one, so the link itself is tested too.
bool taken(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A name without an extension stays without one rather than ending in a dot.
QString withExtension(const QString& stem, const QString& extension) {
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

}  // namespace

QString firstFreePath(const QString& folder, const QString& stem, const QString& extension) {
    const QDir dir(folder);
    // With "a.txt" and "a (1).txt" present, n = 2 gives "a (2).txt".
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate =
            dir.filePath(withExtension(QStringLiteral("%1 (%2)").arg(stem).arg(n), extension));
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return dir.filePath(
        withExtension(stem + QLatin1Char('-') + Helpers::timestampSuffix(), extension));
}

QString freePath(const QString& folder, const QString& stem, const QString& extension) {
    const QString candidate = QDir(folder).filePath(withExtension(stem, extension));
    return taken(candidate) ? firstFreePath(folder, stem, extension) : candidate;
}

}  // namespace OutputNaming
