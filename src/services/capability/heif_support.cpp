#include "services/capability/heif_support.h"

#include <vips/vips8>

namespace {

bool hasOperation(const char* name) {
    return vips_type_find("VipsOperation", name) != 0;
}

}  // namespace

bool LibvipsHeifSupport::canWriteHeic() {
    const std::lock_guard lock(mutex_);
    if (!canWrite_) {
        canWrite_ = false;
        if (hasOperation("heifsave_buffer")) {
            try {
                // 64 × 64 is the smallest size every HEVC encoder accepts without complaint.
                const vips::VImage grey =
                    vips::VImage::black(64, 64, vips::VImage::option()->set("bands", 3)) + 128;
                const vips::VImage eight = grey.cast(VIPS_FORMAT_UCHAR);
                const VipsBlob* blob = eight.heifsave_buffer(
                    vips::VImage::option()
                        ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                        ->set("Q", 30));
                canWrite_ = blob != nullptr;
                vips_area_unref(VIPS_AREA(blob));
            } catch (const vips::VError&) {
                vips_error_clear();
            }
        }
    }
    return *canWrite_;
}

bool LibvipsHeifSupport::canReadHeif() {
    return hasOperation("heifload");
}
