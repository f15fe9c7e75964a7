#include "services/image/image_library.h"

#include <QByteArray>
#include <QtGlobal>
#include <vips/vips8>

namespace ImageLibrary {

bool start(const char* programPath) {
    // libvips reads this once, when it starts.
    qputenv("VIPS_WARNING", QByteArray("0"));
    if (VIPS_INIT(programPath) != 0) {
        return false;
    }
    vips_block_untrusted_set(TRUE);
    return true;
}

void stop() {
    vips_shutdown();
}

}  // namespace ImageLibrary
