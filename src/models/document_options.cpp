/*
 * Copies, describes and stores the document settings; toJson() and fromJson() must use the same
 * keys, or a saved value falls back to its default.
 */
#include "models/document_options.h"

#include <QStringList>

using namespace JsonFields;

DocumentOptions DocumentOptions::copyWith(const Changes& changes) const {
    DocumentOptions copy = *this;
    copy.dpi = changes.dpi.value_or(dpi);
    // The outer optional says whether to change the range and the inner one is the new value, so a
    // Changes holding an empty inner optional resets to all pages.
    copy.pageRange = changes.pageRange.value_or(pageRange);
    return copy;
}

QString DocumentOptions::summary() const {
    QStringList parts = {QStringLiteral("%1 DPI").arg(dpi)};
    if (mergePagesIntoOneFile) {
        parts.append(QStringLiteral("single image"));
    }
    // An unset range and an empty one both add nothing, as in "150 DPI · single image".
    if (pageRange && !pageRange->isEmpty()) {
        parts.append(QStringLiteral("pages ") + *pageRange);
    }
    return parts.join(QStringLiteral(" · "));
}

Json DocumentOptions::toJson() const {
    Json json;
    json["kind"] = "document";
    json["dpi"] = dpi;
    json["mergePagesIntoOneFile"] = mergePagesIntoOneFile;
    json["pageRange"] = optionalToJson(pageRange);
    return json;
}

DocumentOptions DocumentOptions::fromJson(const Json& object) {
    const DocumentOptions defaults;
    DocumentOptions options;
    options.dpi = readInt(object, "dpi", defaults.dpi);
    options.mergePagesIntoOneFile =
        readBool(object, "mergePagesIntoOneFile", defaults.mergePagesIntoOneFile);
    options.pageRange = readOptionalString(object, "pageRange");
    return options;
}
