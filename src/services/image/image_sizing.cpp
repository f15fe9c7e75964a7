/*
 * Works out output sizes and the matching ffmpeg filters from the user's options. resolveTarget
 * turns the options into a target, measured on the picture after rotation and crop; resizedSize
 * then makes it an exact pixel size, or scaleFilter makes it a filter. A target may lack one side,
 * which those two fill in from the shape of the picture.
 */
#include "services/image/image_sizing.h"

#include <algorithm>
#include <cmath>

#include "models/image_edits.h"
#include "utils/conversion_exception.h"
#include "utils/helpers.h"

namespace ImageSizing {

namespace {

// Rounds halves away from zero and never gives less than one pixel.
int side(double length) {
    return std::max(1, static_cast<int>(std::round(length)));
}

// Fixed notation keeps exponents out of the filter text, even for tiny fractions.
QString sixDecimals(double value) {
    return QString::number(value, 'f', 6);
}

}  // namespace

std::optional<QSize> editedSourceSize(const ImageOptions& options, std::optional<QSize> source) {
    // An unknown size stays unknown, and callers must handle that.
    if (!source || !options.hasEdits()) {
        return source;
    }
    return ImageEdits::effectiveSize(options.crop, options.rotationDegrees, source->width(),
                                     source->height());
}

std::optional<TargetSize> resolveTarget(const ImageOptions& options, std::optional<QSize> source) {
    if (options.resizeMode == ResizeMode::none) {
        return std::nullopt;
    }
    if (options.resizeMode == ResizeMode::dimensions && !options.width && !options.height) {
        return std::nullopt;
    }
    const std::optional<QSize> edited = editedSourceSize(options, source);

    if (options.resizeMode == ResizeMode::percent) {
        if (!edited) {
            throw ConversionException(
                QStringLiteral("Could not read the image size, so resizing is unavailable."),
                QStringLiteral("Turn off resizing, or use a JPEG or PNG copy of this file."));
        }
        // Each side is rounded on its own and kept at one pixel or more: 10 percent of 1001x3
        // gives 100x1.
        return TargetSize{side(edited->width() * options.percent / 100.0),
                          side(edited->height() * options.percent / 100.0)};
    }

    if (!options.keepAspectRatio) {
        // With both sides given and the shape free, the source size is not needed.
        if (options.width && options.height) {
            return TargetSize{options.width, options.height};
        }
        if (!edited) {
            // Without a source size the missing side stays empty, to be worked out when the target
            // is applied.
            return TargetSize{options.width, options.height};
        }
        if (options.height) {
            // The missing side follows the edited shape: for 4000x3000 and a height of 600, the
            // width is 800. Working in double avoids integer division.
            return TargetSize{side(double(edited->width()) * *options.height / edited->height()),
                              options.height};
        }
        return TargetSize{options.width,
                          side(double(edited->height()) * *options.width / edited->width())};
    }

    if (!edited) {
        throw ConversionException(
            QStringLiteral("Could not read the image size, so it cannot be scaled proportionally."),
            QStringLiteral("Enter both a width and a height, or turn off resizing."));
    }
    const QSize fitted =
        Helpers::fitWithin(edited->width(), edited->height(), options.width, options.height);
    return TargetSize{fitted.width(), fitted.height()};
}

bool asksForStretch(const ImageOptions& options) {
    // True even when just one side is given, although resolveTarget then derives the other side in
    // proportion.
    return options.resizeMode == ResizeMode::dimensions && !options.keepAspectRatio &&
           (options.width || options.height);
}

QSize resizedSize(QSize current, const TargetSize& target) {
    // A given side is used as it is, but at least 1; a missing one follows the other, so 1200x800
    // with width 300 gives 300x200. With neither given, the current size stays.
    const int width = target.width ? std::max(1, *target.width)
                      : target.height
                          ? side(double(current.width()) * *target.height / current.height())
                          : current.width();
    const int height = target.height ? std::max(1, *target.height)
                       : target.width
                           ? side(double(current.height()) * *target.width / current.width())
                           : current.height();
    return {width, height};
}

QSize coveringSize(QSize current, int minimumWidth, int minimumHeight) {
    // The larger ratio wins, so neither side falls below its minimum: 4000x3000 with minimums of
    // 1000x1000 scales by 1/3 to 1333x1000. Both current sides must be above zero.
    const double scale =
        std::max(double(minimumWidth) / current.width(), double(minimumHeight) / current.height());
    // Enlarging is ruled out, so a picture with either side at or below its minimum keeps its
    // size.
    if (scale >= 1) {
        return current;
    }
    return {side(current.width() * scale), side(current.height() * scale)};
}

QStringList editFilters(const ImageOptions& options) {
    QStringList filters;
    if (!options.hasEdits()) {
        return filters;
    }
    // The order matters: rotate, then mirror, then crop, because each filter works on the result
    // of the one before. In ffmpeg, transpose=1 is a quarter turn clockwise and transpose=2 one
    // counter-clockwise.
    switch (ImageEdits::normaliseRotation(options.rotationDegrees)) {
        case 90:
            filters << QStringLiteral("transpose=1");
            break;
        case 180:
            filters << QStringLiteral("hflip") << QStringLiteral("vflip");
            break;
        case 270:
            filters << QStringLiteral("transpose=2");
            break;
        default:
            break;
    }
    if (options.flipHorizontal) {
        filters << QStringLiteral("hflip");
    }
    if (options.flipVertical) {
        filters << QStringLiteral("vflip");
    }
    if (!options.crop.isFull()) {
        const ImageCrop box = options.crop.normalized();
        // The box holds fractions of the turned and mirrored picture, and ffmpeg multiplies them
        // by the input size, so no pixel size is needed here. The filter takes width and height
        // before left and top.
        filters << QStringLiteral("crop=iw*%1:ih*%2:iw*%3:ih*%4")
                       .arg(sixDecimals(box.width), sixDecimals(box.height), sixDecimals(box.left),
                            sixDecimals(box.top));
    }
    return filters;
}

std::optional<QString> scaleFilter(const std::optional<TargetSize>& target, bool keepAspectRatio) {
    if (!target || (!target->width && !target->height)) {
        return std::nullopt;
    }
    const auto number = [](std::optional<int> value, int absent) {
        return QString::number(value.value_or(absent));
    };
    if (!keepAspectRatio) {
        // A side of -1 is derived by ffmpeg from the shape. The scale filter adjusts the pixel
        // aspect ratio to preserve the displayed shape, so setsar=1 is needed for a stretch to be
        // seen.
        return QStringLiteral("scale=%1:%2,setsar=1")
            .arg(number(target->width, -1), number(target->height, -1));
    }
    // Here -2 also keeps the shape, but rounds the derived side to an even number.
    return QStringLiteral("scale=%1:%2").arg(number(target->width, -2), number(target->height, -2));
}

}  // namespace ImageSizing
