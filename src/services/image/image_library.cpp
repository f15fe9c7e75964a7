#include "services/image/image_library.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <vips/vips8>

namespace ImageLibrary {

namespace {

std::atomic<bool> started{false};

}  // namespace

bool start(const char* programPath) {
    // libvips reads this once, when it starts.
    qputenv("VIPS_WARNING", QByteArray("0"));
    if (VIPS_INIT(programPath) != 0) {
        return false;
    }
    vips_block_untrusted_set(TRUE);
    started = true;
    return true;
}

void stop() {
    started = false;
    vips_shutdown();
}

void releaseThreadResources() {
    if (started) {
        vips_thread_shutdown();
    }
}

}  // namespace ImageLibrary
