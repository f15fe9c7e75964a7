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

void ruleImplicitStart() {
    // libvips reads both once, when it starts, however it is started.
    qputenv("VIPS_WARNING", QByteArray("0"));
    qputenv("VIPS_BLOCK_UNTRUSTED", QByteArray("1"));
}

bool start(const char* programPath) {
    ruleImplicitStart();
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
