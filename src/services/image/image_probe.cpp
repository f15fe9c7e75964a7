/*
 * Asks the in-process decoder first; an exception there counts as no answer, so the fallback
 * engine gets its turn in both cases.
 */
#include "services/image/image_probe.h"

#include "services/image/image_decoder.h"
#include "services/media_engine/ffmpeg_service.h"

namespace ImageProbe {

std::optional<QSize> dimensions(const QString& path, FfmpegService* fallback) {
    std::optional<QSize> size;
    try {
        size = ImageDecoder::uprightSize(path);
    } catch (const std::exception&) {
        vips_error_clear();
    }
    if (!size && fallback != nullptr) {
        size = fallback->probeDimensions(path);
    }
    return size;
}

}  // namespace ImageProbe
