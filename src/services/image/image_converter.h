#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

#include "models/image_options.h"
#include "services/conversion/converter.h"
#include "services/image/engine_router.h"
#include "services/image/image_sizing.h"

class FfmpegService;
class OcrRoute;

// Converts pictures between JPEG, PNG, WebP, HEIC, AVIF, GIF, BMP and TIFF with up to three
// engines tried in turn (see EngineRouter), into one-page PDFs, and hands pictures to text
// recognition for plain text and searchable PDFs.
//
// Blocking code for the conversion worker; every output goes through StagedOutput.
class ImageConverter : public Converter {
public:
    // `ocr` serves "txt" and "pdfocr"; without it those outputs fail as unavailable. Neither is
    // owned: the service registry keeps both alive for as long as the converter.
    ImageConverter(FfmpegService& ffmpeg, OcrRoute* ocr);

    MediaKind kind() const override { return MediaKind::image; }
    ConversionResult convert(const ConversionRequest& request) override;

    // The engines a conversion tries, in order: the router's order without the desktop codec
    // when the options edit or stretch the picture. Empty: no engine can apply the edits.
    static QList<ImageEngine> planFor(const QString& inputId, const QString& outputId,
                                      const ImageOptions& options);

    // The upright size of a picture (ImageProbe), probed once per path and then remembered for
    // the life of the converter, including "unknown". Safe from any thread.
    std::optional<QSize> dimensionsOf(const QString& path);

private:
    // What one engine attempt needs besides the request.
    struct Attempt {
        const ConversionRequest& request;
        const ImageOptions& options;
        std::optional<ImageSizing::TargetSize> target;
        const QStringList& warnings;  // shared by every attempt of one conversion
        // Every frame of an animated source goes into the output.
        bool keepAnimation = false;
    };

    void _checkInput(const ConversionRequest& request) const;
    // Refuses, before any work, a WebP output larger than WebP allows and a HEIC or AVIF
    // output larger than libheif can encode within the memory a conversion may take.
    static void _checkOutputSize(const ConversionRequest& request, const ImageOptions& options,
                                 const std::optional<ImageSizing::TargetSize>& target,
                                 std::optional<QSize> source);
    ConversionResult _run(ImageEngine engine, const Attempt& attempt);
    ConversionResult _runNative(const Attempt& attempt);
    ConversionResult _runBuiltin(const Attempt& attempt);
    ConversionResult _runFfmpeg(const Attempt& attempt);
    ConversionResult _toPdf(const ConversionRequest& request);
    ConversionResult _recognise(const ConversionRequest& request);

    FfmpegService& ffmpeg_;
    OcrRoute* ocr_;
    std::mutex dimensionsMutex_;
    QHash<QString, std::optional<QSize>> dimensions_;
};
