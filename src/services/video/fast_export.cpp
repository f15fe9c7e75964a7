/*
 * Derives the fast export's fixed bitrate from the output height alone.
 */
#include "services/video/fast_export.h"

namespace FastExport {

int ladderHeight(const VideoOptions& options) {
    if (options.resizeMode == ResizeMode::dimensions) {
        return options.height.value_or(720);
    }
    return 720;
}

int videoKbpsForHeight(int height) {
    // Tested from the top down, the first limit reached decides: 900 misses 1080 and gets 5000.
    if (height >= 1080) {
        return 8000;
    }
    if (height >= 720) {
        return 5000;
    }
    if (height >= 480) {
        return 2500;
    }
    if (height >= 360) {
        return 1200;
    }
    return 800;
}

}  // namespace FastExport
