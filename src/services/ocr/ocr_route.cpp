/*
 * Builds, without throwing it, the exception for a device that has no recognition engine.
 */
#include "services/ocr/ocr_route.h"

UnsupportedFormatException OcrRoute::unavailable() {
    return UnsupportedFormatException(
        QStringLiteral("Text recognition is not available on this device."),
        QStringLiteral("Text recognition needs the engine bundled with the app."));
}
