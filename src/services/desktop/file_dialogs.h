#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The native file dialogs, behind an interface: the window gives Qt's dialogs, tests give
// canned answers, and the command line gives none at all. None means "cancelled".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Files to open, filtered to the given extensions (lower case, no dot).
    virtual std::optional<QStringList> openFiles(const QString& title,
                                                 const QStringList& extensions,
                                                 bool allowMultiple) = 0;

    virtual std::optional<QString> chooseDirectory(const QString& title) = 0;

    // Where to save a copy, suggesting a file name.
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedName) = 0;
};
