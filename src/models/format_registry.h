#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "models/format_spec.h"
#include "models/media_kind.h"

// The fixed catalogue of formats: ids, aliases, accepted input extensions and the outputs
// offered for each input. Everything here is constant; all functions are pure.
class FormatRegistry {
public:
    // Every format, in catalogue order.
    static const std::vector<FormatSpec>& all();

    // Lower-cases, drops the first "." and maps an alias ("jpeg", "tif" …) to its id.
    static QString canonicalId(const QString& text);

    // Exact lookup by id, without canonicalisation; nullptr when there is no such format.
    static const FormatSpec* spec(const QString& id);

    static const FormatSpec* specForExtension(const QString& extension);

    // The kind of an accepted input extension, or none for anything Ferrowick does not read.
    static std::optional<MediaKind> kindForExtension(const QString& extension);

    // The output ids offered for an input, in the order they are offered.
    static QStringList outputIdsFor(MediaKind kind, const QString& extension);

    // Every output id offered to some accepted input of the kind, in catalogue order.
    static QStringList outputIdsForKind(MediaKind kind);

    // The ids of the formats of one kind, in catalogue order.
    static QStringList idsOfKind(MediaKind kind);

    // The other names canonicalId() accepts for a format id ("jpeg", "jpe" for "jpg"), in
    // alphabetical order; empty for a format without any.
    static QStringList aliasesOf(const QString& id);

    // Every accepted input extension, sorted by character code.
    static QStringList allInputExtensions();

    // The accepted input extensions of one kind, in table order.
    static QStringList inputExtensionsFor(MediaKind kind);

    // One-line advice shown under a format in the format grid; empty for unknown ids.
    static QString usageHint(const QString& id);
};
