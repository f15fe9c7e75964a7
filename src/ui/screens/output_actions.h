#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class FileService;
class ShareService;
class SnackBarHost;

// What the user can do with finished outputs: open one in its application, share them, show
// one in the file manager, save copies elsewhere. The desktop's tools (xdg-open, xdg-email,
// the file manager, copying large files) may take seconds, so they run on the global thread
// pool and their answer comes back here; an answer that arrives after the screen went is
// dropped. Each action ends with finished(message), the snack bar text it showed or empty.
class OutputActions : public QObject {
    Q_OBJECT

public:
    OutputActions(FileService& files, ShareService& share, SnackBarHost& snackBars,
                  QObject* parent = nullptr);

    void open(const QString& path);
    void share(const QStringList& paths, const QString& subject);
    void reveal(const QString& path);
    // One output: "Save a copy" through the save dialog. Several: "Save all…" into a folder.
    void saveCopies(const QStringList& paths);

Q_SIGNALS:
    void finished(const QString& message);

private:
    // Runs `work` on the thread pool and shows the message it returns (none when empty).
    void _inBackground(std::function<QString()> work);
    void _show(const QString& message);

    FileService& files_;
    ShareService& share_;
    SnackBarHost& snackBars_;
};
