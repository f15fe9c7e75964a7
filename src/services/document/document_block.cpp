/*
 * Builds a one-line description of a block for debugging, with line breaks and tabs written as
 * visible escapes.
 */
#include "services/document/document_block.h"

QString DocumentBlock::debugString() const {
    QString kind = QStringLiteral("paragraph");
    if (headingLevel) {
        kind = QStringLiteral("heading %1").arg(*headingLevel);
    } else if (isListItem) {
        kind = QStringLiteral("list item");
    }
    // Both flags can be set: a level 2 heading in a list gives "heading 2, list item".
    if (headingLevel && isListItem) {
        kind += QStringLiteral(", list item");
    }
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    shown.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QStringLiteral("DocumentBlock(%1, '%2')").arg(kind, shown);
}
