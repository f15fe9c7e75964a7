/*
 * Finds out what libvips can do with HEIF pictures. Reading is judged by whether the load
 * operation exists, writing by encoding a tiny picture, since the save operation can be present
 * without an encoder for the wanted compression.
 */
#include "services/capability/heif_support.h"

#include <vips/vips8>

namespace {

bool hasOperation(const char* name) {
    return vips_type_find("VipsOperation", name) != 0;
}

}  // namespace

bool LibvipsHeifSupport::_encodes(bool av1, std::optional<bool>& answer) {
    const std::lock_guard lock(mutex_);
    if (!answer) {
        // Set before the attempt, so a failure is remembered as no and not tried again. The lock
        // is held throughout, so a second caller waits for the result.
        answer = false;
        if (hasOperation("heifsave_buffer")) {
            try {
                // 64 × 64 is the smallest size every HEVC and AV1 encoder accepts without
                // complaint.
                const vips::VImage grey =
                    vips::VImage::black(64, 64, vips::VImage::option()->set("bands", 3)) + 128;
                // The addition yields floating-point pixels, hence the cast back to 8 bits.
                const vips::VImage eight = grey.cast(VIPS_FORMAT_UCHAR);
                vips::VOption* options =
                    vips::VImage::option()
                        ->set("compression", av1 ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1
                                                 : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                        ->set("Q", 30);
                if (av1) {
                    options->set("effort", 0);  // a tiny probe need not be small
                }
                const VipsBlob* blob = eight.heifsave_buffer(options);
                answer = blob != nullptr;
                vips_area_unref(VIPS_AREA(blob));
            } catch (const vips::VError&) {
                // Keeps this expected failure out of later libvips error messages.
                vips_error_clear();
            }
        }
    }
    return *answer;
}

bool LibvipsHeifSupport::canWriteHeic() {
    return _encodes(false, canWriteHeic_);
}

bool LibvipsHeifSupport::canWriteAvif() {
    return _encodes(true, canWriteAvif_);
}

bool LibvipsHeifSupport::canReadHeif() {
    return hasOperation("heifload");
}
