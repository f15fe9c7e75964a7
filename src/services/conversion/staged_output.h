#pragma once

#include <QByteArray>
#include <QString>

#include "models/written_file.h"

// Every output file is written through one of these: the engine writes to a hidden sibling
// that keeps the extension (so encoders still pick the format from the name), and only a
// complete file is moved to its final name. Whatever happens before commit() — an engine
// failure, a cancellation, an exception — the partial file is removed when this goes away.
// A process killed outright cannot clean up, so the hidden name carries the writer's process
// id, and the first staged output of a later run in the same folder removes the staged files
// of writers that are no longer running.
class StagedOutput {
public:
    explicit StagedOutput(QString finalPath);
    ~StagedOutput();

    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // Where the engine writes.
    const QString& tempPath() const { return tempPath_; }
    const QString& finalPath() const { return finalPath_; }

    // Moves the finished file into place without ever replacing an existing file: should the
    // planned name have been taken meanwhile, the next free name is used. Returns the path
    // the file now has. Raises ConversionException when the file is missing or cannot be moved.
    QString commit();

    // Removes the partial file now (also done by the destructor).
    void discard();

    // Writes finished bytes as a new file at `finalPath`, or at the next
    // free name should that be taken, and returns where the file ended up.
    static WrittenFile writeFile(const QString& finalPath, const QByteArray& bytes);

private:
    QString finalPath_;
    QString tempPath_;
    bool committed_ = false;
};
