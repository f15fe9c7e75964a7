#pragma once

#include <QString>
#include <optional>

#include "utils/json_fields.h"

// How documents are converted; the resolution and pages apply when PDF pages become images.
struct DocumentOptions {
    int dpi = 150;
    bool mergePagesIntoOneFile = false;  // carried unchanged by every copy
    std::optional<QString> pageRange;    // none or empty: all pages

    struct Changes {
        std::optional<int> dpi;
        std::optional<std::optional<QString>> pageRange;
    };
    DocumentOptions copyWith(const Changes& changes) const;

    QString summary() const;
    Json toJson() const;
    static DocumentOptions fromJson(const Json& object);

    bool operator==(const DocumentOptions&) const = default;
};
