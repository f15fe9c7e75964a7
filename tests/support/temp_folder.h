#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A scratch folder that a test fills with fixtures and that disappears with the test.
class TempFolder {
public:
    TempFolder();

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Writes `bytes` to `name` inside the folder (creating subfolders) and returns its path.
    QString write(const QString& name, const QByteArray& bytes = QByteArray("x")) const;

    // Creates a subfolder and returns its path.
    QString makeFolder(const QString& name) const;

private:
    QTemporaryDir dir_;
};
