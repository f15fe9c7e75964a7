#pragma once

#include <QString>

#include "models/conversion_request.h"

// The statistics a first pass leaves for the second pass of a two-pass encode. The engine
// names its files after a prefix (x264 writes "{prefix}-0.log" and "{prefix}-0.log.mbtree",
// libvpx "{prefix}-0.log", each first under a ".temp" name), so every file in the request's
// temp folder whose name starts with the prefix is removed when the encode ends, however it
// ends.
class PassLog {
public:
    explicit PassLog(const ConversionRequest& request);
    ~PassLog();

    PassLog(const PassLog&) = delete;
    PassLog& operator=(const PassLog&) = delete;

    // What "-passlogfile" is given: a fresh name in the temp folder.
    const QString& prefix() const { return prefix_; }

    // Removes the statistics now (also done by the destructor).
    void remove();

private:
    QString prefix_;
};
