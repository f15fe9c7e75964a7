#pragma once

#include <QString>
#include <QStringList>

#include "models/media_kind.h"

// One file format Ferrowick reads or writes. Every instance is a constant of FormatRegistry.
struct FormatSpec {
    QString id;  // canonical id: lower case, no dot
    QString label;
    MediaKind kind;
    QString mimeType;
    QStringList extensions;  // lower case, no dot, never empty
    bool lossy;

    // The extension every output file of this format gets.
    QString primaryExtension() const { return extensions.first(); }

    QString debugString() const { return QStringLiteral("FormatSpec(%1)").arg(id); }

    bool operator==(const FormatSpec&) const = default;
};
