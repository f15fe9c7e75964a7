/*
 * Derives changed copies of a set of image options, sums them up in one line of text and stores
 * them as JSON. Copies leave the original untouched. A new angle is reduced to a quarter turn in
 * copyWith, rotatedBy and fromJson alike, which keeps the range promised for rotationDegrees.
 * Reading supplies a default for each absent key, so a partial object still yields complete
 * options.
 */
#include "models/image_options.h"

#include <QStringList>
#include <cmath>

#include "models/image_edits.h"

using namespace JsonFields;

ImageOptions ImageOptions::copyWith(const Changes& changes) const {
    ImageOptions copy = *this;
    copy.quality = changes.quality.value_or(quality);
    copy.resizeMode = changes.resizeMode.value_or(resizeMode);
    // value_or unwraps just the outer optional: when that is empty the width stays, and when it
    // holds an empty inner optional the width is cleared. The height works the same way.
    copy.width = changes.width.value_or(width);
    copy.height = changes.height.value_or(height);
    copy.percent = changes.percent.value_or(percent);
    copy.keepAspectRatio = changes.keepAspectRatio.value_or(keepAspectRatio);
    copy.keepMetadata = changes.keepMetadata.value_or(keepMetadata);
    // A given angle is snapped before it is stored, so 450 becomes 90; without one the current
    // angle is carried over by the copy.
    if (changes.rotationDegrees) {
        copy.rotationDegrees = ImageEdits::normaliseRotation(*changes.rotationDegrees);
    }
    copy.flipHorizontal = changes.flipHorizontal.value_or(flipHorizontal);
    copy.flipVertical = changes.flipVertical.value_or(flipVertical);
    copy.crop = changes.crop.value_or(crop);
    return copy;
}

// Turns relative to the current angle and wraps at a full circle: 270 plus 90 gives 0, and 0 minus
// 90 gives 270.
ImageOptions ImageOptions::rotatedBy(int delta) const {
    ImageOptions copy = *this;
    copy.rotationDegrees = ImageEdits::normaliseRotation(rotationDegrees + delta);
    return copy;
}

bool ImageOptions::hasEdits() const {
    // The angle is normalised again so that a full turn does not count as an edit, and isFull()
    // likewise ignores a crop that is off by a rounding error.
    return ImageEdits::normaliseRotation(rotationDegrees) != 0 || flipHorizontal || flipVertical ||
           !crop.isFull();
}

// Percent mode rounds to a whole number, so 33.5 reads "34%". In dimensions mode a side without a
// value reads "auto", and with neither side set the result is empty, as it is for no resizing.
QString resizeSummary(ResizeMode mode, std::optional<int> width, std::optional<int> height,
                      double percent) {
    switch (mode) {
        case ResizeMode::percent:
            return QString::number(std::llround(percent)) + QStringLiteral("%");
        case ResizeMode::dimensions:
            if (!width && !height) {
                return {};
            }
            return QStringLiteral("%1x%2").arg(
                width ? QString::number(*width) : QStringLiteral("auto"),
                height ? QString::number(*height) : QStringLiteral("auto"));
        case ResizeMode::none:
            return {};
    }
    return {};
}

QString ImageOptions::summary() const {
    QStringList parts = {QStringLiteral("Quality %1").arg(quality)};
    const QString size = resizeSummary(resizeMode, width, height, percent);
    // An empty part would leave a stray separator in the joined text.
    if (!size.isEmpty()) {
        parts.append(size);
    }
    // Appending a list adds its items one by one, so each edit gets its own separator: "Quality 85
    // · 50% · rotated 90° · cropped to 25%".
    parts.append(ImageEdits::describeEdits(crop, flipHorizontal, flipVertical, rotationDegrees));
    if (keepMetadata) {
        parts.append(QStringLiteral("keeps metadata"));
    }
    return parts.join(QStringLiteral(" · "));
}

Json ImageOptions::toJson() const {
    Json json;
    // Marks the object as image options; fromJson below does not read it.
    json["kind"] = "image";
    json["quality"] = quality;
    json["resizeMode"] = toStd(name(resizeMode));
    json["width"] = optionalToJson(width);
    json["height"] = optionalToJson(height);
    json["percent"] = percent;
    json["keepAspectRatio"] = keepAspectRatio;
    json["keepMetadata"] = keepMetadata;
    json["rotationDegrees"] = rotationDegrees;
    json["flipHorizontal"] = flipHorizontal;
    json["flipVertical"] = flipVertical;
    // The box is nested under its own key, and cropFromJson accepts it only with all four of these
    // sides present.
    Json box;
    box["left"] = crop.left;
    box["top"] = crop.top;
    box["width"] = crop.width;
    box["height"] = crop.height;
    json["crop"] = box;
    return json;
}

namespace {

// A crop counts only when all four sides are numbers; anything else is the full picture.
ImageCrop cropFromJson(const Json& object) {
    const auto found = object.find("crop");
    if (found == object.end() || !found->is_object()) {
        return ImageCrop::full();
    }
    for (const char* key : {"left", "top", "width", "height"}) {
        const auto side = found->find(key);
        // Integers count as numbers too, so a side stored as 0 or 1 is accepted.
        if (side == found->end() || !side->is_number()) {
            return ImageCrop::full();
        }
    }
    // Indexing a const object requires the key to exist, which the loop above has established for
    // all four.
    const ImageCrop crop{(*found)["left"].get<double>(), (*found)["top"].get<double>(),
                         (*found)["width"].get<double>(), (*found)["height"].get<double>()};
    // Stored values may lie outside the picture: left 0.5 with width 2 becomes left 0 with width
    // 1.
    return crop.normalized();
}

}  // namespace

ImageOptions ImageOptions::fromJson(const Json& object) {
    // Fallbacks come from a default-constructed object, so the member initialisers in the struct
    // remain the one place that sets them. An absent width or height means none.
    const ImageOptions defaults;
    ImageOptions options;
    options.quality = readInt(object, "quality", defaults.quality);
    options.resizeMode = readEnum(object, "resizeMode", allResizeModes, defaults.resizeMode);
    options.width = readOptionalInt(object, "width");
    options.height = readOptionalInt(object, "height");
    options.percent = readDouble(object, "percent", defaults.percent);
    options.keepAspectRatio = readBool(object, "keepAspectRatio", defaults.keepAspectRatio);
    options.keepMetadata = readBool(object, "keepMetadata", defaults.keepMetadata);
    options.rotationDegrees = ImageEdits::normaliseRotation(readInt(object, "rotationDegrees", 0));
    options.flipHorizontal = readBool(object, "flipHorizontal", defaults.flipHorizontal);
    options.flipVertical = readBool(object, "flipVertical", defaults.flipVertical);
    options.crop = cropFromJson(object);
    return options;
}
