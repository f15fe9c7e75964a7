/*
 * Applies changes to a draft and answers questions about its files and format. The first file
 * stands for the whole list when the kind and the offered formats are worked out, which relies on
 * the files being of one kind.
 */
#include "models/conversion_draft.h"

#include "models/format_registry.h"

ConversionDraft ConversionDraft::copyWith(const Changes& changes) const {
    ConversionDraft copy = *this;
    if (changes.files) {
        copy.files = *changes.files;
    }
    if (changes.outputFormatId) {
        copy.outputFormatId = changes.outputFormatId;
    }
    if (changes.options) {
        copy.options = *changes.options;
    }
    // An empty notice in the changes means "keep", so removing one needs this flag, which wins
    // when both are given.
    if (changes.clearNotice) {
        copy.notice.reset();
    } else if (changes.notice) {
        copy.notice = changes.notice;
    }
    return copy;
}

std::optional<MediaKind> ConversionDraft::kind() const {
    return files.empty() ? std::nullopt : std::optional<MediaKind>(files.front().kind);
}

qint64 ConversionDraft::totalBytes() const {
    qint64 total = 0;
    for (const auto& file : files) {
        total += file.sizeBytes;
    }
    return total;
}

QStringList ConversionDraft::offeredFormatIds() const {
    return files.empty()
               ? QStringList()
               : FormatRegistry::outputIdsFor(files.front().kind, files.front().extension);
}

std::optional<MediaKind> ConversionDraft::optionsFamilyFor(
    const std::optional<QString>& formatId) const {
    // Without a format, or with an id the registry does not know, the answer is the files' own
    // kind, or none for an empty draft.
    const FormatSpec* spec = formatId ? FormatRegistry::spec(*formatId) : nullptr;
    if (spec == nullptr) {
        return kind();
    }
    if (spec->kind == MediaKind::image &&
        (kind() == MediaKind::document || kind() == MediaKind::video)) {
        return kind();
    }
    // A video draft with an audio format arrives here and uses audio options.
    return spec->kind;
}
