#pragma once

#include <QString>

// One file an output writer made: where it ended up (the planned name, or the next free one
// when that was taken meanwhile; never an existing file) and how many bytes it holds.
struct WrittenFile {
    QString path;
    qint64 bytes = 0;

    bool operator==(const WrittenFile&) const = default;
};
