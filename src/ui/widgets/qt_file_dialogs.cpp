/*
 * Asks the user for files, a folder or a save path with Qt's static dialog functions. Each call
 * blocks until the dialog closes, and a cancelled dialog, which Qt reports as an empty result,
 * becomes nullopt. parent_ is a QPointer, so once the window is destroyed the dialogs open without
 * a parent.
 */
#include "ui/widgets/qt_file_dialogs.h"

#include <QFileDialog>
#include <QStandardPaths>

std::optional<QStringList> QtFileDialogs::openFiles(const QString& title,
                                                    const QStringList& extensions,
                                                    bool allowMultiple) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        // Extensions are expected without a dot: "png" and "jpg" become "*.png *.jpg", which Qt
        // reads from the parentheses of the filter text.
        patterns.append(QStringLiteral("*.") + extension);
    }
    const QString filter = QObject::tr("Files Ferrowick converts (%1)").arg(patterns.join(' '));
    const QString start = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QStringList paths;
    if (allowMultiple) {
        paths = QFileDialog::getOpenFileNames(parent_, title, start, filter);
    } else {
        const QString path = QFileDialog::getOpenFileName(parent_, title, start, filter);
        // A cancelled single choice must not be added, or the list would hold one empty path and
        // pass the check below.
        if (!path.isEmpty()) {
            paths.append(path);
        }
    }
    if (paths.isEmpty()) {
        return std::nullopt;
    }
    return paths;
}

std::optional<QString> QtFileDialogs::chooseDirectory(const QString& title) {
    const QString path = QFileDialog::getExistingDirectory(parent_, title);
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> QtFileDialogs::saveFile(const QString& title, const QString& suggestedName) {
    // Joining folder and name opens the dialog in Documents with the name filled in. Only the
    // chosen path is returned; nothing is written here.
    const QString start =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' + suggestedName;
    const QString path = QFileDialog::getSaveFileName(parent_, title, start);
    return path.isEmpty() ? std::nullopt : std::optional(path);
}
