#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/format_spec.h"
#include "models/media_kind.h"
#include "utils/json_fields.h"

// One input file as it entered Ferrowick: where it is, its name, size and kind.
struct FileInfo {
    QString path;  // exactly as passed in
    QString name;  // last path component, with its extension
    qint64 sizeBytes = 0;
    QString extension;  // lower case, no dot, never empty
    MediaKind kind = MediaKind::image;
    QDateTime lastModified;

    // The only way a record is made from a path: none for folders, missing files, names
    // without an extension and extensions Ferrowick does not read.
    static std::optional<FileInfo> tryFromPath(const QString& path);

    QString formatId() const;
    const FormatSpec* formatSpec() const;  // nullptr for read-only formats (DOC, RTF, MKV …)
    QString formatLabel() const;
    QStringList outputFormatIds() const;
    QString baseName() const;
    QString formattedSize() const;

    QString debugString() const;
    Json toJson() const;

    // Same file, same size: a file that has grown since is a different input.
    bool operator==(const FileInfo& other) const {
        return path == other.path && sizeBytes == other.sizeBytes;
    }
};

std::size_t qHash(const FileInfo& info, std::size_t seed = 0);
