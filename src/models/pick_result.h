#pragma once

#include <QStringList>
#include <vector>

#include "models/file_info.h"

// Paths turned into inputs: the accepted files and the names of the rejected ones.
struct PickResult {
    std::vector<FileInfo> files;
    QStringList unsupportedNames;

    bool isEmpty() const { return files.empty() && unsupportedNames.isEmpty(); }
};
