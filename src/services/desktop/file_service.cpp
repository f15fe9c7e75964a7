/*
 * Decides where outputs and copies go, and turns dialog answers into results. Output paths are
 * made in two steps: _resolveDirectory picks a folder, then OutputNaming picks a free name in it.
 * Saving a copy also has two halves, the question and the copying, which saveCopyAs runs in turn.
 * The dialogs and the file manager may both be null, and methods that need them then answer as if
 * the user had cancelled or nothing had been shown.
 */
#include "services/desktop/file_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "models/format_registry.h"
#include "services/conversion/output_naming.h"
#include "utils/conversion_exception.h"
#include "utils/helpers.h"

FileService::FileService(std::shared_ptr<FileDialogs> dialogs,
                         std::shared_ptr<FileManager> fileManager)
    : dialogs_(std::move(dialogs)), fileManager_(std::move(fileManager)) {}

QString FileService::defaultOutputDirectory() const {
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                               .filePath(QStringLiteral("Ferrowick"));
    QDir().mkpath(folder);
    return folder;
}

QString FileService::tempDirectory() const {
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                               .filePath(QStringLiteral("ferrowick_tmp"));
    QDir().mkpath(folder);
    return folder;
}

void FileService::clearTempDirectory() const {
    QDir folder(tempDirectory());
    // Hidden and System bring in dot files and links whose target is gone, which a plain listing
    // omits. NoDotAndDotDot keeps the folder itself and its parent out of the deletion.
    const auto entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a link; its target is never followed.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

bool FileService::isWritable(const QString& folder) {
    // Goes straight to the probe, so a writable answer remembered by writableFolders_ is neither
    // used nor updated here.
    return WritableFolders::probe(folder);
}

QString FileService::_resolveDirectory(const std::optional<QString>& customDirectory,
                                       const FileInfo& input, OutputLocation location) const {
    // A custom folder that is unset, empty or not writable leads to the default folder, not to the
    // input's own: the next test looks for alongsideSource only.
    if (location == OutputLocation::custom && customDirectory && !customDirectory->isEmpty() &&
        writableFolders_->isWritable(*customDirectory)) {
        return *customDirectory;
    }
    if (location == OutputLocation::alongsideSource) {
        const QString source = QFileInfo(input.path).absolutePath();
        if (writableFolders_->isWritable(source)) {
            return source;
        }
    }
    return defaultOutputDirectory();
}

QString FileService::buildOutputPath(const std::optional<QString>& customDirectory,
                                     const FileInfo& input, OutputLocation location,
                                     const FormatSpec& spec, const QString& nameSuffix) const {
    const QString folder = _resolveDirectory(customDirectory, input, location);
    return OutputNaming::freePath(folder, input.baseName() + nameSuffix, spec.primaryExtension());
}

QString FileService::buildNumberedOutputPath(const std::optional<QString>& customDirectory,
                                             const FileInfo& input, const QString& label,
                                             OutputLocation location,
                                             const FormatSpec& spec) const {
    return buildOutputPath(customDirectory, input, location, spec, QLatin1Char(' ') + label);
}

void FileService::ensureParentExists(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

void FileService::assertReadable(const FileInfo& input) const {
    if (!QFileInfo::exists(input.path)) {
        throw UnreadableInputException(
            QStringLiteral("Could not find \"%1\".").arg(input.name),
            QStringLiteral("It may have been moved, renamed or deleted."));
    }
}

bool FileService::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

PickResult FileService::infoForPaths(const QStringList& paths) const {
    PickResult result;
    for (const QString& path : paths) {
        if (auto info = FileInfo::tryFromPath(path)) {
            result.files.push_back(std::move(*info));
        } else {
            // Keeps just the file name, without its folder. The input order is preserved within
            // each of the two lists.
            result.unsupportedNames.append(QFileInfo(path).fileName());
        }
    }
    return result;
}

PickResult FileService::pickFiles(bool allowMultiple,
                                  const std::optional<QStringList>& allowedExtensions) const {
    if (!dialogs_) {
        return {};
    }
    const auto chosen = dialogs_->openFiles(
        QStringLiteral("Select files to convert"),
        allowedExtensions.value_or(FormatRegistry::allInputExtensions()), allowMultiple);
    // A cancelled dialog gives an empty result, the same as having no dialogs, so callers cannot
    // tell the two apart.
    return chosen ? infoForPaths(*chosen) : PickResult{};
}

std::optional<QString> FileService::pickDirectory() const {
    if (!dialogs_) {
        return std::nullopt;
    }
    return dialogs_->chooseDirectory(QStringLiteral("Choose an output folder"));
}

std::optional<QString> FileService::saveCopyAs(const QString& path) const {
    const std::optional<QString> destination = chooseCopyDestination(path);
    // The order matters: the destination is dereferenced only after it is known to be set. A
    // failed copy gives the same empty answer as a cancelled dialog.
    if (!destination || !copyReplacing(path, *destination)) {
        return std::nullopt;
    }
    return destination;
}

std::optional<QString> FileService::chooseCopyDestination(const QString& path) const {
    if (!dialogs_) {
        return std::nullopt;
    }
    const QFileInfo source(path);
    auto destination = dialogs_->saveFile(QStringLiteral("Save converted file"), source.fileName());
    if (!destination) {
        return std::nullopt;
    }
    const QFileInfo chosen(*destination);
    // With a source "scan.png", typing "holiday" leads to "holiday.png" or a free variant of it,
    // while "holiday.jpg" is kept as typed. A source without a suffix has nothing to add, so the
    // typed name stands.
    if (Helpers::splitExtension(chosen.fileName()).second.isEmpty() && !source.suffix().isEmpty()) {
        // The dialog asked about replacing the name as typed, not this one: never replace a
        // file the user was not asked about.
        *destination =
            OutputNaming::freePath(chosen.absolutePath(), chosen.fileName(), source.suffix());
    }
    return destination;
}

bool FileService::copyReplacing(const QString& path, const QString& destination) {
    const QFileInfo target(destination);
    if (target.absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        return true;  // saving a file onto itself: it is already there
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Written under a temporary name beside the destination and renamed over it at the end.
    QSaveFile copy(destination);
    if (!copy.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray chunk;
    // Reads 1 MiB at a time, so memory use does not grow with the file: 2.5 MiB takes two full
    // chunks, one half chunk and an empty read that ends the loop.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            return false;
        }
    }
    // An empty read means either the end of the file or a read error. Without this check a source
    // that failed halfway would be committed as a truncated copy.
    if (source.error() != QFileDevice::NoError) {
        copy.cancelWriting();
        return false;
    }
    // Only this call puts the new content in place. Until it succeeds, a file already at the
    // destination keeps its old content.
    return copy.commit();
}

QStringList FileService::copyIntoDirectory(const QStringList& paths,
                                           const QString& directory) const {
    QStringList destinations;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        QString destination = QDir(directory).filePath(name);
        // QFile::copy refuses to overwrite, so a taken name needs a free one. This also covers two
        // inputs called "a.png" from different folders: the second finds the first one's copy and
        // gets another name.
        if (QFileInfo::exists(destination)) {
            const auto [base, extension] = Helpers::splitExtension(name);
            destination = OutputNaming::firstFreePath(directory, base, extension);
        }
        // A copy that fails is skipped, so the result can be shorter than the input and must not
        // be matched to it by index.
        if (QFile::copy(path, destination)) {
            destinations.append(destination);
        }
    }
    return destinations;
}

bool FileService::revealInFileManager(const QString& path) const {
    return fileManager_ && fileManager_->reveal(path);
}
