/*
 * Builds up the batch a user prepares: each operation derives a new draft from the current one and
 * hands it to _publish(), which stores it and then signals. Given paths and files picked in the
 * dialog meet in _add(), which admits files of a single kind, counts what it turned away and puts
 * the tally in the draft's notice. Option records come from the settings when the first file
 * arrives or when a newly chosen format needs another family, so edits made in between are kept.
 */
#include "state/draft_notifier.h"

#include <algorithm>

#include "models/format_registry.h"

namespace {

QString plural(qsizetype count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

}  // namespace

DraftNotifier::DraftNotifier(FileService& files, SettingsNotifier& settings, QObject* parent)
    : QObject(parent), files_(files), settings_(settings) {}

// Every change to the draft goes through here. The state is replaced before changed() goes out, so
// a slot that calls state() reads the new draft.
void DraftNotifier::_publish(ConversionDraft next) {
    state_ = std::move(next);
    Q_EMIT changed();
}

void DraftNotifier::addPaths(const QStringList& paths) {
    const PickResult result = files_.infoForPaths(paths);
    _add(result.files, result.unsupportedNames, Source::dropped);
}

void DraftNotifier::pickFiles() {
    const PickResult result = files_.pickFiles();
    if (!result.isEmpty()) {
        _add(result.files, result.unsupportedNames, Source::picked);
    }
}

void DraftNotifier::_add(const std::vector<FileInfo>& newFiles, const QStringList& unsupportedNames,
                         Source source) {
    // With nothing to add and nothing to report, the draft and its earlier notice stay as they are
    // and no signal goes out.
    if (newFiles.empty() && unsupportedNames.isEmpty()) {
        return;
    }
    std::optional<MediaKind> batchKind = state_.kind();
    // When the draft has no kind yet, the first new file decides it: two pictures and then a clip
    // dropped at once leave accepted at 2 and one name in wrongKind, which gives "2 files dropped.
    // 1 file ignored: a batch can only contain one type of file."
    if (!batchKind && !newFiles.empty()) {
        batchKind = newFiles.front().kind;
    }
    std::vector<FileInfo> files = state_.files;
    QStringList wrongKind;
    QStringList duplicates;
    int accepted = 0;
    for (const FileInfo& file : newFiles) {
        const bool alreadyThere =
            std::any_of(state_.files.begin(), state_.files.end(),
                        [&](const FileInfo& existing) { return existing.path == file.path; });
        // The kind is tested first, so a file lands in one tally only.
        if (file.kind != batchKind) {
            wrongKind.append(file.name);
        } else if (alreadyThere) {
            duplicates.append(file.name);
        } else {
            files.push_back(file);
            ++accepted;
        }
    }

    ConversionOptions options = state_.options;
    // Defaults are loaded only on the step from no files to some; files added later keep the
    // options already set.
    if (!state_.hasFiles() && !files.empty()) {
        options = _defaultsFor(files.front().kind);
    }
    const auto notice = _buildNotice(accepted, duplicates, wrongKind, unsupportedNames, source);
    _publish(state_.copyWith({.files = std::move(files),
                              .options = options,
                              .notice = notice,
                              .clearNotice = !notice.has_value()}));
}

std::optional<QString> DraftNotifier::_buildNotice(int accepted, const QStringList& duplicates,
                                                   const QStringList& wrongKind,
                                                   const QStringList& unsupported, Source source) {
    QStringList sentences;
    if (accepted > 0) {
        sentences.append(QStringLiteral("%1 file%2 %3.")
                             .arg(accepted)
                             .arg(plural(accepted), source == Source::picked
                                                        ? QStringLiteral("selected")
                                                        : QStringLiteral("dropped")));
    }
    if (!unsupported.isEmpty()) {
        sentences.append(QStringLiteral("%1 unsupported file%2 ignored.")
                             .arg(unsupported.size())
                             .arg(plural(unsupported.size())));
    }
    if (!wrongKind.isEmpty()) {
        sentences.append(
            QStringLiteral("%1 file%2 ignored: a batch can only contain one type of file.")
                .arg(wrongKind.size())
                .arg(plural(wrongKind.size())));
    }
    if (!duplicates.isEmpty()) {
        sentences.append(QStringLiteral("%1 already in the list.").arg(duplicates.size()));
    }
    if (sentences.isEmpty()) {
        return std::nullopt;
    }
    return sentences.join(QLatin1Char(' '));
}

ConversionOptions DraftNotifier::_defaultsFor(MediaKind kind) const {
    return settings_.current().optionsFor(kind);
}

void DraftNotifier::setFormat(const QString& outputFormatId) {
    // An unknown format id, or the one already chosen, changes nothing and sends no signal.
    if (FormatRegistry::spec(outputFormatId) == nullptr ||
        state_.outputFormatId == outputFormatId) {
        return;
    }
    const auto family = state_.optionsFamilyFor(outputFormatId);
    ConversionOptions options = state_.options;
    if (family && options.kind() != *family) {
        options = _defaultsFor(*family);
    }
    // This comes after the family switch, so the GIF defaults land on the record that will be
    // published; options that are not VideoOptions pass unchanged.
    if (outputFormatId == QStringLiteral("gif")) {
        if (const auto* video = options.as<VideoOptions>()) {
            options = video->withGifDefaults();
        }
    }
    _publish(state_.copyWith({.outputFormatId = outputFormatId, .options = options}));
}

void DraftNotifier::setOptions(const ConversionOptions& options) {
    _publish(state_.copyWith({.options = options}));
}

void DraftNotifier::applyPreset(const ConversionPreset& preset) {
    ConversionOptions options = preset.options;
    if (preset.outputFormatId == QStringLiteral("gif")) {
        if (const auto* video = options.as<VideoOptions>()) {
            options = video->withGifDefaults();
        }
    }
    _publish(state_.copyWith(
        {.outputFormatId = preset.outputFormatId ? preset.outputFormatId : state_.outputFormatId,
         .options = options,
         .clearNotice = true}));
}

void DraftNotifier::removeFile(const QString& path) {
    std::vector<FileInfo> files = state_.files;
    std::erase_if(files, [&](const FileInfo& file) { return file.path == path; });
    // Removing the last file resets the whole draft, format and options included, so the next file
    // added starts from the settings' defaults again.
    if (files.empty()) {
        _publish(ConversionDraft{});
        return;
    }
    _publish(state_.copyWith({.files = std::move(files), .clearNotice = true}));
}

void DraftNotifier::clear() {
    _publish(ConversionDraft{});
}

void DraftNotifier::clearNotice() {
    _publish(state_.copyWith({.clearNotice = true}));
}
