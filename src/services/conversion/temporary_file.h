#pragma once

#include <QString>

#include "models/conversion_request.h"

// Removes an intermediate file (a palette, an upright copy, a rendered page …) when the step
// that needed it ends, however it ends. A file that cannot be removed is left: that is no
// reason to fail a finished conversion. Movable, so that a step can keep several in a list.
class TemporaryFile {
public:
    explicit TemporaryFile(QString path = {});
    ~TemporaryFile();

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;

    // Guards another path instead (none when empty); the file guarded so far goes now.
    void reset(QString path = {});

    // The guarded path; empty when none.
    const QString& path() const { return path_; }

    // The folder for a request's intermediate files: its temp folder (made when missing), or
    // the system's when there is none.
    static QString folderFor(const ConversionRequest& request);

    // A fresh name in that folder: "{prefix}{stamp}.{extension}", the stamp being the
    // microseconds since the epoch in base 36, never the same twice in this process.
    static QString pathFor(const ConversionRequest& request, const QString& prefix,
                           const QString& extension);

private:
    QString path_;
};
