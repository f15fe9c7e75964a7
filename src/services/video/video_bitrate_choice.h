#pragma once

#include <QString>

// The video bitrate a size target leads to. A bitrate of 0 means none could be chosen and the
// quality setting applies; `floored` means the target was too small and the lowest usable
// bitrate was taken instead.
struct VideoBitrateChoice {
    int videoBitrateKbps = 0;
    bool floored = false;

    // "VideoBitrateChoice(crf)", "VideoBitrateChoice(900k)", "VideoBitrateChoice(200k, floored)".
    QString debugString() const {
        if (videoBitrateKbps < 1) {
            return QStringLiteral("VideoBitrateChoice(crf)");
        }
        return QStringLiteral("VideoBitrateChoice(%1k%2)")
            .arg(videoBitrateKbps)
            .arg(floored ? QStringLiteral(", floored") : QString());
    }

    bool operator==(const VideoBitrateChoice&) const = default;
};
