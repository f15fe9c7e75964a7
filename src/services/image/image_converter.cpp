#include "services/image/image_converter.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

#include "models/format_registry.h"
#include "services/conversion/finished_output.h"
#include "services/conversion/staged_output.h"
#include "services/conversion/temporary_file.h"
#include "services/image/image_colour_profile.h"
#include "services/image/image_decoder.h"
#include "services/image/image_encoding.h"
#include "services/image/image_ffmpeg_arguments.h"
#include "services/image/image_jpeg_metadata.h"
#include "services/image/image_metadata.h"
#include "services/image/image_native_codec.h"
#include "services/image/image_probe.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/ocr/ocr_route.h"
#include "services/pdf/pdf_writer.h"
#include "utils/conversion_exception.h"

namespace {

// Embedding quality of a picture that has to be re-encoded for a PDF page.
constexpr int pdfPictureQuality = 95;

// The largest width or height the WebP format can describe.
constexpr int webpMaximumSide = 16383;

// libheif takes the whole picture into memory, and its HEVC and AV1 encoders keep several
// more copies: about 20 bytes a pixel at its peak (473 MB for a 24-megapixel photo). Larger HEIC
// and AVIF pictures would need more than the 2 GB a conversion may take, where every other output
// streams.
constexpr qint64 heifMaximumPixels = 80'000'000;

// Without a target the desktop codec is given minimums no picture reaches, so it never scales.
constexpr int noMinimum = 32768;

QString inputIdOf(const ConversionRequest& request) {
    return FormatRegistry::canonicalId(request.input.extension);
}

ImageOptions imageOptionsOf(const ConversionRequest& request) {
    const ImageOptions* given = request.options.as<ImageOptions>();
    return given != nullptr ? *given : ImageOptions{};
}

bool canHoldAnimation(const QString& outputId) {
    return outputId == QLatin1String("gif") || outputId == QLatin1String("webp");
}

// Whether the source is a GIF or WebP of more than one frame; read from its header only.
bool isAnimation(const QString& path, const QString& inputId) {
    if (inputId != QLatin1String("gif") && inputId != QLatin1String("webp")) {
        return false;
    }
    const std::optional<vips::VImage> header =
        ImageDecoder::open(path, ImageDecoder::Access::sequential);
    return header && ImageDecoder::frameCount(*header) > 1;
}

}  // namespace

ImageConverter::ImageConverter(FfmpegService& ffmpeg, OcrRoute* ocr) : ffmpeg_(ffmpeg), ocr_(ocr) {}

QList<ImageEngine> ImageConverter::planFor(const QString& inputId, const QString& outputId,
                                           const ImageOptions& options) {
    QList<ImageEngine> plan = EngineRouter::orderFor(inputId, outputId);
    if (options.hasEdits() || ImageSizing::asksForStretch(options)) {
        plan.removeAll(ImageEngine::native);
    }
    return plan;
}

std::optional<QSize> ImageConverter::dimensionsOf(const QString& path) {
    {
        const std::lock_guard lock(dimensionsMutex_);
        const auto found = dimensions_.constFind(path);
        if (found != dimensions_.constEnd()) {
            return *found;
        }
    }
    const std::optional<QSize> size = ImageProbe::dimensions(path, &ffmpeg_);
    const std::lock_guard lock(dimensionsMutex_);
    dimensions_.insert(path, size);
    return size;
}

void ImageConverter::_checkInput(const ConversionRequest& request) const {
    const QFileInfo input(request.input.path);
    if (!input.exists()) {
        throw UnreadableInputException(QStringLiteral("The source file is no longer there."));
    }
    if (input.size() == 0) {
        throw UnreadableInputException(QStringLiteral("The source file is empty."),
                                       QStringLiteral("It may not have finished copying."));
    }
}

ConversionResult ImageConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    _checkInput(request);
    const QString& outputId = request.outputFormatId;
    if (outputId == QLatin1String("pdf")) {
        return _toPdf(request);
    }
    if (outputId == QLatin1String("txt") || outputId == QLatin1String("pdfocr")) {
        return _recognise(request);
    }

    const ImageOptions options = imageOptionsOf(request);
    const QList<ImageEngine> plan = planFor(inputIdOf(request), outputId, options);
    if (plan.isEmpty()) {
        throw UnsupportedFormatException(
            QStringLiteral("This device cannot create %1 files with these edits.")
                .arg(request.outputSpec().label),
            options.hasEdits() ? QStringLiteral("HEIC cannot be cropped or flipped by any engine "
                                                "here. Try JPEG, PNG or WebP, or undo the crop.")
                               : QStringLiteral("Try JPEG or PNG instead."));
    }

    const std::optional<QSize> source =
        options.resizeMode == ResizeMode::none ? std::nullopt : dimensionsOf(request.input.path);
    const std::optional<ImageSizing::TargetSize> target =
        ImageSizing::resolveTarget(options, source);

    if (outputId == QLatin1String("webp") || EngineRouter::isHeif(outputId)) {
        _checkOutputSize(request, options, target, dimensionsOf(request.input.path));
    }

    QStringList warnings;
    const bool animated = isAnimation(request.input.path, inputIdOf(request));
    // Edits and resizing work on one picture; an animation is kept only as it is.
    const bool keepAnimation =
        animated && canHoldAnimation(outputId) && !options.hasEdits() && !target;
    if (animated && !keepAnimation) {
        warnings.append(QStringLiteral("Only the first frame of the animation was kept."));
    }
    const Attempt attempt{request, options, target, warnings, keepAnimation};
    std::exception_ptr firstFailure;
    for (const ImageEngine engine : plan) {
        request.checkCancelled();
        try {
            return _run(engine, attempt);
        } catch (const ConversionCancelledException&) {
            throw;
        } catch (const UnreadableInputException&) {
            throw;
        } catch (const ConversionException&) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
    throw UnsupportedFormatException(
        QStringLiteral("Could not convert %1.").arg(request.input.name),
        QStringLiteral("Try a different output format."));
}

void ImageConverter::_checkOutputSize(const ConversionRequest& request, const ImageOptions& options,
                                      const std::optional<ImageSizing::TargetSize>& target,
                                      std::optional<QSize> source) {
    std::optional<QSize> size = ImageSizing::editedSourceSize(options, source);
    if (size && target) {
        size = ImageSizing::resizedSize(*size, *target);
    } else if (target && target->width && target->height) {
        size = QSize(*target->width, *target->height);
    }
    if (!size) {
        return;
    }
    // Refused before any engine starts: the cause is the format or the memory it needs, not
    // this machine's encoders.
    const QString& outputId = request.outputFormatId;
    if (outputId == QLatin1String("webp") &&
        std::max(size->width(), size->height()) > webpMaximumSide) {
        throw UnsupportedFormatException(
            QStringLiteral("WebP pictures can be at most 16383 pixels on a side. Choose a "
                           "smaller size."));
    }
    if (EngineRouter::isHeif(outputId) &&
        qint64(size->width()) * size->height() > heifMaximumPixels) {
        throw UnsupportedFormatException(
            QStringLiteral("Ferrowick writes %1 pictures of up to %2 million pixels. Choose a "
                           "smaller size.")
                .arg(request.outputSpec().label)
                .arg(heifMaximumPixels / 1'000'000));
    }
}

ConversionResult ImageConverter::_run(ImageEngine engine, const Attempt& attempt) {
    switch (engine) {
        case ImageEngine::native:
            return _runNative(attempt);
        case ImageEngine::builtin:
            return _runBuiltin(attempt);
        case ImageEngine::ffmpeg:
            return _runFfmpeg(attempt);
    }
    throw ConversionException(
        QStringLiteral("Could not convert %1.").arg(attempt.request.input.name));
}

ConversionResult ImageConverter::_runNative(const Attempt& attempt) {
    const ConversionRequest& request = attempt.request;
    request.report(std::nullopt);
    const QString& outputId = request.outputFormatId;
    NativeImageCodec::Job job;
    if (outputId == QLatin1String("jpg")) {
        job.format = NativeImageCodec::Format::jpeg;
    } else if (outputId == QLatin1String("png")) {
        job.format = NativeImageCodec::Format::png;
    } else if (outputId == QLatin1String("webp")) {
        job.format = NativeImageCodec::Format::webp;
    } else if (outputId == QLatin1String("heic")) {
        job.format = NativeImageCodec::Format::heic;
    } else if (outputId == QLatin1String("avif")) {
        job.format = NativeImageCodec::Format::avif;
    } else {
        throw UnsupportedFormatException(
            QStringLiteral("The device encoder cannot write this format."));
    }

    StagedOutput output(request.outputPath);
    job.sourcePath = request.input.path;
    job.outputPath = output.tempPath();
    job.quality = std::clamp(attempt.options.quality, 1, 100);
    job.minimumWidth = attempt.target ? attempt.target->width.value_or(noMinimum) : noMinimum;
    job.minimumHeight = attempt.target ? attempt.target->height.value_or(noMinimum) : noMinimum;
    job.keepMetadata = attempt.options.keepMetadata;
    job.keepAnimation = attempt.keepAnimation;

    std::optional<QString> written;
    try {
        written = NativeImageCodec::compress(job);
    } catch (const NativeImageCodec::Unsupported& error) {
        const QString label = request.outputSpec().label;
        throw UnsupportedFormatException(
            QStringLiteral("This device cannot create %1 files.").arg(label),
            outputId == QLatin1String("heic")
                ? QStringLiteral("HEIC needs libheif with an HEVC encoder (x265) on this computer.")
                : QStringLiteral("Try JPEG or PNG instead."),
            QString::fromStdString(error.what()).trimmed());
    }
    if (!written) {
        throw ConversionException(QStringLiteral("The device encoder could not write the file."),
                                  QStringLiteral("Check that you can write to the output folder."));
    }
    return FinishedOutput::commit(output, request, attempt.warnings);
}

ConversionResult ImageConverter::_runBuiltin(const Attempt& attempt) {
    const ConversionRequest& request = attempt.request;
    const ImageOptions& options = attempt.options;
    request.report(std::nullopt);

    StagedOutput output(request.outputPath);
    ImageEncodeJob job;
    job.sourcePath = request.input.path;
    job.outputPath = output.tempPath();
    job.format = request.outputFormatId;
    job.quality = options.quality;
    if (attempt.target) {
        job.width = attempt.target->width;
        job.height = attempt.target->height;
    }
    job.setEdits(options);
    job.keepMetadata = options.keepMetadata;
    job.keepAnimation = attempt.keepAnimation;

    // The encoder is not interrupted mid-file; a cancellation that came meanwhile wins when
    // the output is finished, and the staged file goes with `output`.
    ImageEncoding::encodeImageFile(job);
    QStringList warnings = attempt.warnings;
    if (options.keepMetadata && !ImageMetadata::keepsExif(job.format)) {
        warnings.append(ImageMetadata::notPreservedWarning());
    }
    return FinishedOutput::commit(
        output, request, warnings,
        {.message = QStringLiteral("The image encoder produced an empty file."),
         .hint = QStringLiteral("The source file may be damaged.")});
}

ConversionResult ImageConverter::_runFfmpeg(const Attempt& attempt) {
    const ConversionRequest& request = attempt.request;
    const ImageOptions& options = attempt.options;
    const QString& outputId = request.outputFormatId;
    const QStringList codec =
        attempt.keepAnimation ? ImageFfmpegArguments::animationArguments(outputId, options.quality)
                              : ImageFfmpegArguments::codecArguments(outputId, options.quality);

    QStringList filters = ImageSizing::editFilters(options);
    if (const auto scale = ImageSizing::scaleFilter(attempt.target, options.keepAspectRatio)) {
        filters.append(*scale);
    }

    // The engine reads an upright sRGB copy made by the trusted decoders: it cannot read HEIC,
    // ignores colour profiles, and would otherwise carry them into some outputs. Only a file
    // those decoders cannot read is handed over as it is.
    // An animation kept whole is read by the engine itself: the copy would hold one frame, and
    // GIF and WebP frames carry no orientation or colour profile to correct.
    TemporaryFile input(TemporaryFile::pathFor(request, {}, QStringLiteral("tiff")));
    if (attempt.keepAnimation ||
        !ImageEncoding::writeUprightCopy(request.input.path, input.path())) {
        if (request.input.path.contains(QLatin1Char('%'))) {
            // The engine's image reader takes "%d" in a name for a numbered sequence; a link
            // with a plain name makes it read exactly this one file.
            const QString link = TemporaryFile::pathFor(
                request, {}, QFileInfo(request.input.path).suffix().toLower());
            if (!QFile::link(QFileInfo(request.input.path).absoluteFilePath(), link)) {
                throw ConversionException(
                    QStringLiteral("The conversion engine could not create a %1 file.")
                        .arg(request.outputSpec().label),
                    QStringLiteral("Rename the file without the % sign and try again."));
            }
            input.reset(link);
        } else {
            input.reset();
        }
    }
    const QString inputPath = input.path().isEmpty() ? request.input.path : input.path();

    StagedOutput output(request.outputPath);
    QStringList arguments = FfmpegService::inputArguments(inputPath);
    if (!filters.isEmpty()) {
        arguments << QStringLiteral("-vf") << filters.join(QLatin1Char(','));
    }
    if (!attempt.keepAnimation) {
        arguments << ImageFfmpegArguments::singlePictureArguments(outputId);
    }
    arguments << codec << FfmpegService::fileUrl(output.tempPath());

    const FfmpegResult result = ffmpeg_.run(arguments, request.cancelToken,
                                            [&](std::optional<double> p) { request.report(p); });
    if (!result.success) {
        throw UnsupportedFormatException(
            result.reason.value_or(
                QStringLiteral("The conversion engine could not create a %1 file.")
                    .arg(request.outputSpec().label)),
            QStringLiteral("Try a different output format."));
    }
    QStringList warnings = attempt.warnings;
    if (options.keepMetadata) {
        // The engine writes pixels only: no EXIF, XMP or colour profile reaches its outputs.
        warnings.append(ImageMetadata::notPreservedWarning());
    }
    return FinishedOutput::commit(output, request, warnings);
}

ConversionResult ImageConverter::_toPdf(const ConversionRequest& request) {
    request.report(std::nullopt);
    const ImageOptions options = imageOptionsOf(request);
    const QString inputId = inputIdOf(request);
    const bool isJpeg = inputId == QLatin1String("jpg");
    const bool isPng = inputId == QLatin1String("png");

    // JPEG and PNG go onto the page as they are, unless they are edited or carry a colour
    // profile other than sRGB (a PDF page shows pixels as sRGB, so those are converted first).
    QByteArray picture;
    QString embeddedPath;
    if ((isJpeg || isPng) && !options.hasEdits()) {
        const std::optional<vips::VImage> header =
            ImageDecoder::open(request.input.path, ImageDecoder::Access::sequential);
        if (header && !ImageColourProfile::hasNonSrgbProfile(*header)) {
            QFile file(request.input.path);
            if (!file.open(QIODevice::ReadOnly)) {
                throw UnreadableInputException(
                    QStringLiteral("The source file is no longer there."));
            }
            picture = file.readAll();
            if (isJpeg && !options.keepMetadata) {
                // The compressed picture goes in untouched, the camera's metadata (GPS …) does
                // not; the orientation stays so that the page shows it upright.
                const auto clean =
                    ImageJpegMetadata::withoutMetadata(picture, ImageDecoder::orientation(*header));
                if (!clean) {
                    picture.clear();
                } else {
                    picture = *clean;
                }
            }
            if (!picture.isEmpty()) {
                embeddedPath = request.input.path;
            }
        }
    }

    TemporaryFile temporary;
    if (picture.isEmpty()) {
        // Edited or converted pictures are encoded upright; PNG stays PNG so that it keeps its
        // transparency and every pixel, everything else becomes a JPEG at high quality.
        temporary.reset(TemporaryFile::pathFor(
            request, {}, isPng ? QStringLiteral("png") : QStringLiteral("jpg")));
        ImageEncodeJob job;
        job.sourcePath = request.input.path;
        job.outputPath = temporary.path();
        job.format = isPng ? QStringLiteral("png") : QStringLiteral("jpg");
        job.quality = pdfPictureQuality;
        job.setEdits(options);
        ImageEncoding::encodeImageFile(job);
        request.checkCancelled();
        QFile file(temporary.path());
        if (!file.open(QIODevice::ReadOnly)) {
            throw ConversionException(QStringLiteral("The image encoder produced an empty file."),
                                      QStringLiteral("The source file may be damaged."));
        }
        picture = file.readAll();
        embeddedPath = temporary.path();
    }

    // A temporary file has a fresh name every time: it is measured without filling the cache.
    const std::optional<QSize> size = temporary.path().isEmpty()
                                          ? dimensionsOf(embeddedPath)
                                          : ImageProbe::dimensions(embeddedPath, &ffmpeg_);
    const bool landscape = size && size->width() >= size->height();

    PdfWriter writer;
    writer.addPicturePage(
        picture, landscape ? PdfWriter::Orientation::landscape : PdfWriter::Orientation::portrait);
    return FinishedOutput::write(writer.toBytes(), request);
}

ConversionResult ImageConverter::_recognise(const ConversionRequest& request) {
    if (ocr_ == nullptr) {
        throw OcrRoute::unavailable();
    }
    return ocr_->run(request, request.outputFormatId == QLatin1String("pdfocr"),
                     request.ocrPageLimit);
}
