/*
 * Answers file dialog requests in tests without opening a window: each call notes its arguments,
 * then returns the answer set for that kind of dialog.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "services/desktop/file_dialogs.h"

// File dialogs that give the answers a test set beforehand and remember what they were asked.
class CannedDialogs : public FileDialogs {
public:
    // An answer left unset comes back as nullopt. Answers are not used up, so the same one is
    // given until the test changes it.
    std::optional<QStringList> nextFiles;
    std::optional<QString> nextDirectory;
    std::optional<QString> nextSaveName;

    // Shared by all three dialogs, so it holds the title of the latest call.
    QString lastTitle;
    QStringList lastExtensions;
    QString lastSuggestedName;
    bool lastAllowMultiple = false;

    std::optional<QStringList> openFiles(const QString& title, const QStringList& extensions,
                                         bool allowMultiple) override {
        lastTitle = title;
        lastExtensions = extensions;
        lastAllowMultiple = allowMultiple;
        return nextFiles;
    }

    std::optional<QString> chooseDirectory(const QString& title) override {
        lastTitle = title;
        return nextDirectory;
    }

    std::optional<QString> saveFile(const QString& title, const QString& suggestedName) override {
        lastTitle = title;
        lastSuggestedName = suggestedName;
        return nextSaveName;
    }
};
