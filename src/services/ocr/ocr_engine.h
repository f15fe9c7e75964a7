#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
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

    // What a recognition of a picture held in memory is asked for.
    struct PictureJob {
        // Tesseract's language names joined by "+", such as "eng+deu".
        QString languages = QStringLiteral("eng");
        // The picture's resolution when it is known (rendered PDF pages, scans that state
        // theirs); 0 lets the engine estimate it.
        double dotsPerInch = 0;
        // When set, a one-page PDF holding only the recognised text, invisible, one baseline
        // per line and each word fitted to its width, is written to this path; it is laid
        // over the page the picture came from.
        QString textLayerPath;
    };

    // Recognises an upright picture (8-bit grey or RGB; other formats are converted to RGB).
    // Throws OcrUnavailableException.
    virtual OcrPage recognizePicture(const QImage& picture, const PictureJob& job) = 0;

    // The languages whose data is installed, by Tesseract's names ("eng", "deu"), sorted;
    // orientation data ("osd") is not a language.
    virtual QStringList installedLanguages() const { return {QStringLiteral("eng")}; }
};
