#pragma once

#include <QString>
#include <optional>

#include "services/ocr/ocr_page.h"

// The text recognition engine as the rest of the program sees it. Both operations block: the
// first call may load a native library and every recognition runs the engine on the calling
// thread, so call them from the conversion worker or a probe thread, never the UI thread.
// Implementations are safe to call from several threads at once.
class OcrEngine {
public:
    virtual ~OcrEngine() = default;

    // Whether recognition can run at all. Answered once and then kept for the engine's life.
    virtual bool isAvailable() = 0;

    // Why recognition cannot run, in the user's words; none while it can or before the first
    // isAvailable().
    virtual std::optional<QString> unavailableReason() const { return std::nullopt; }

    // Recognises the picture at `imagePath` with the given language ("eng").
    // Throws OcrUnavailableException with the user-facing message and hint.
    virtual OcrPage recognize(const QString& imagePath, const QString& language) = 0;
};
