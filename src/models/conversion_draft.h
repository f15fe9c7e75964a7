#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "models/conversion_options.h"
#include "models/file_info.h"

// What the home screen is preparing: files of one kind, an output format and its options.
struct ConversionDraft {
    std::vector<FileInfo> files;
    std::optional<QString> outputFormatId;
    ConversionOptions options;
    std::optional<QString> notice;  // one line about the last addition

    struct Changes {
        std::optional<std::vector<FileInfo>> files;
        std::optional<QString> outputFormatId;
        std::optional<ConversionOptions> options;
        std::optional<QString> notice;
        bool clearNotice = false;
    };
    ConversionDraft copyWith(const Changes& changes) const;

    bool hasFiles() const { return !files.empty(); }
    bool isReady() const { return hasFiles() && outputFormatId.has_value(); }
    const FileInfo* primaryFile() const { return files.empty() ? nullptr : &files.front(); }
    std::optional<MediaKind> kind() const;
    qint64 totalBytes() const;
    QStringList offeredFormatIds() const;

    // The kind whose option record an output format uses: its own kind, except that PDF
    // pages to pictures keep document options and GIF from a video keeps video options.
    std::optional<MediaKind> optionsFamilyFor(const std::optional<QString>& formatId) const;
    std::optional<MediaKind> optionsFamily() const { return optionsFamilyFor(outputFormatId); }

    bool operator==(const ConversionDraft&) const = default;
};
