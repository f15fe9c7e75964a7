#pragma once

#include <QString>

// Shows a file in the desktop's file manager.
class FileManager {
public:
    virtual ~FileManager() = default;

    // True when a file manager was asked to show it.
    virtual bool reveal(const QString& path) = 0;
};

// The freedesktop way: org.freedesktop.FileManager1.ShowItems selects the file in the
// running file manager; without one, xdg-open opens the containing folder.
class DesktopFileManager : public FileManager {
public:
    bool reveal(const QString& path) override;
};
