/*
 * Settles which Word format a file really has by its leading bytes, so that a wrongly declared
 * "doc", "docx" or "rtf" is corrected.
 */
#include "services/document/word_file_kind.h"

#include "services/document/compound_file.h"

namespace WordFileKind {

QString of(const QByteArray& bytes, const QString& declaredId) {
    // Other ids pass through unchecked: text declared "md" stays "md" even if it starts with
    // "{\rtf".
    if (declaredId != QLatin1StringView("doc") && declaredId != QLatin1StringView("docx") &&
        declaredId != QLatin1StringView("rtf")) {
        return declaredId;
    }
    if (CompoundFile::looksLikeOne(bytes)) {
        return QStringLiteral("doc");
    }
    if (bytes.startsWith("PK\x03\x04")) {
        return QStringLiteral("docx");
    }
    if (bytes.startsWith("{\\rtf")) {
        return QStringLiteral("rtf");
    }
    // No signature matched, so the declared id stands.
    return declaredId;
}

}  // namespace WordFileKind
