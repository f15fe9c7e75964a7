/*
 * Builds the record of an input file from the disk and answers format questions by asking
 * FormatRegistry with the stored extension or kind. Size and time are read once in tryFromPath()
 * and do not follow later changes to the file.
 */
#include "models/file_info.h"

#include <QFileInfo>
#include <QHashFunctions>

#include "models/format_registry.h"
#include "utils/helpers.h"

std::optional<FileInfo> FileInfo::tryFromPath(const QString& path) {
    const QFileInfo status(path);
    if (!status.isFile()) {
        return std::nullopt;
    }
    const QString name = status.fileName();
    const QString extension = Helpers::splitExtension(name).second;
    if (extension.isEmpty()) {
        return std::nullopt;
    }
    // Being readable is enough here: "mkv" has a kind and passes, although formatSpec() later
    // finds nothing for it.
    const auto kind = FormatRegistry::kindForExtension(extension);
    if (!kind) {
        return std::nullopt;
    }
    // The values follow the order in which the fields are declared, so reordering the struct means
    // changing this line.
    return FileInfo{path, name, status.size(), extension, *kind, status.lastModified()};
}

QString FileInfo::formatId() const {
    return FormatRegistry::canonicalId(extension);
}

const FormatSpec* FileInfo::formatSpec() const {
    return FormatRegistry::spec(formatId());
}

QString FileInfo::formatLabel() const {
    const FormatSpec* spec = formatSpec();
    // "mkv" has no spec and is shown as "MKV".
    return spec ? spec->label : extension.toUpper();
}

QStringList FileInfo::outputFormatIds() const {
    return FormatRegistry::outputIdsFor(kind, extension);
}

QString FileInfo::baseName() const {
    return Helpers::splitExtension(name).first;
}

QString FileInfo::formattedSize() const {
    return Helpers::formatBytes(sizeBytes);
}

QString FileInfo::debugString() const {
    // The `::` is needed because the member `name` hides the free function.
    return QStringLiteral("FileInfo(%1, %2, %3)").arg(name, ::name(kind), formattedSize());
}

Json FileInfo::toJson() const {
    using JsonFields::toStd;
    Json json;
    json["path"] = toStd(path);
    json["name"] = toStd(name);
    json["sizeBytes"] = sizeBytes;
    json["extension"] = toStd(extension);
    json["kind"] = toStd(::name(kind));
    json["lastModified"] = toStd(lastModified.toString(Qt::ISODateWithMs));
    return json;
}

// Uses the same two fields as operator==, so equal records hash alike; a field added only here
// would break lookups in a QHash or QSet.
std::size_t qHash(const FileInfo& info, std::size_t seed) {
    return qHashMulti(seed, info.path, info.sizeBytes);
}
