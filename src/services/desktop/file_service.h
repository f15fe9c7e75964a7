#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "models/file_info.h"
#include "models/format_spec.h"
#include "models/output_location.h"
#include "models/pick_result.h"
#include "services/desktop/file_dialogs.h"
#include "services/desktop/file_manager.h"
#include "services/desktop/writable_folders.h"

// Every file-system decision outside the converters: where outputs go and what they are
// called, checks on inputs and folders, the dialogs, copies and the temp folder.
class FileService {
public:
    // Without dialogs every pick is answered as cancelled (the command line); without a file
    // manager nothing is revealed.
    explicit FileService(std::shared_ptr<FileDialogs> dialogs = nullptr,
                         std::shared_ptr<FileManager> fileManager = nullptr);

    // Documents/Ferrowick, created when missing.
    QString defaultOutputDirectory() const;

    // The folder for intermediate files, created when missing. It lives in the user's own
    // cache folder rather than the shared /tmp, so no other account can plant files or links
    // in a folder whose contents we delete.
    QString tempDirectory() const;

    // Empties the temp folder; entries that cannot be deleted stay.
    void clearTempDirectory() const;

    // The output path for an input: the chosen folder (falling back to the application
    // folder when that is unset or not writable), the input's base name plus the suffix and
    // the format's extension, never the name of an existing file.
    QString buildOutputPath(const std::optional<QString>& customDirectory, const FileInfo& input,
                            OutputLocation location, const FormatSpec& spec,
                            const QString& nameSuffix = QString()) const;

    // buildOutputPath with " {label}" after the base name ("report 1-3.pdf").
    QString buildNumberedOutputPath(const std::optional<QString>& customDirectory,
                                    const FileInfo& input, const QString& label,
                                    OutputLocation location, const FormatSpec& spec) const;

    void ensureParentExists(const QString& path) const;

    // Raises UnreadableInputException when the input is gone.
    void assertReadable(const FileInfo& input) const;

    bool exists(const QString& path) const;

    PickResult infoForPaths(const QStringList& paths) const;

    PickResult pickFiles(bool allowMultiple = true,
                         const std::optional<QStringList>& allowedExtensions = std::nullopt) const;
    std::optional<QString> pickDirectory() const;

    // Copies an output to where the user chooses; the chosen name gets the output's extension
    // when it has none. None when cancelled or when the copy failed.
    std::optional<QString> saveCopyAs(const QString& path) const;

    // The first half of saveCopyAs, for callers that copy away from the UI thread: asks where
    // the copy goes and gives the destination (none when cancelled). A name typed without an
    // extension gets the output's; when that name is taken, a free one is used instead, since
    // the dialog only asked about replacing the name as typed.
    std::optional<QString> chooseCopyDestination(const QString& path) const;

    // The second half: copies the file to `destination`, replacing a file there only once the
    // copy is complete, so a failed copy never costs the file it was to replace. Safe on any
    // thread.
    static bool copyReplacing(const QString& path, const QString& destination);

    // Copies files into a folder under free names; returns where each went.
    QStringList copyIntoDirectory(const QStringList& paths, const QString& directory) const;

    // False when no file manager was asked to show it.
    bool revealInFileManager(const QString& path) const;

    // Whether a file can be created in the folder (probes with a throw-away file).
    static bool isWritable(const QString& folder);

private:
    QString _resolveDirectory(const std::optional<QString>& customDirectory, const FileInfo& input,
                              OutputLocation location) const;

    std::shared_ptr<FileDialogs> dialogs_;
    std::shared_ptr<FileManager> fileManager_;
    std::shared_ptr<WritableFolders> writableFolders_ = std::make_shared<WritableFolders>();
};
