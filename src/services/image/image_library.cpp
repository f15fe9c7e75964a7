#include "services/image/image_library.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <vips/vips8>

namespace ImageLibrary {

namespace {

// Set while libvips runs. Reached only through this pointer, so that a program that never
// starts libvips (the command line's document path) is not linked with it for a thread's
// clean-up.
std::atomic<void (*)()> releaseThread{nullptr};

}  // namespace

bool start(const char* programPath) {
    // libvips reads this once, when it starts.
    qputenv("VIPS_WARNING", QByteArray("0"));
    if (VIPS_INIT(programPath) != 0) {
        return false;
    }
    vips_block_untrusted_set(TRUE);
    releaseThread = &vips_thread_shutdown;
    return true;
}

void stop() {
    releaseThread = nullptr;
    vips_shutdown();
}

void releaseThreadResources() {
    if (void (*release)() = releaseThread.load()) {
        release();
    }
}

}  // namespace ImageLibrary
