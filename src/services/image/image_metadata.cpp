/*
 * Decides per output format whether metadata travels with a picture, and gets the picture ready
 * for either case. prepare and strips follow the same rule, so a caller that uses both with the
 * same arguments hands the saver a picture that matches its strip flag.
 */
#include "services/image/image_metadata.h"

#include <QStringList>

#include "services/image/image_colour_profile.h"

namespace ImageMetadata {

QString notPreservedWarning() {
    return QStringLiteral("Metadata could not be preserved for this format.");
}

bool formatHolds(const QString& formatId) {
    static const QStringList holding = {QStringLiteral("jpg"),  QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("tiff"),
                                        QStringLiteral("heic"), QStringLiteral("avif")};
    return holding.contains(formatId);
}

bool keepsExif(const QString& formatId) {
    return formatHolds(formatId) && formatId != QLatin1String("tiff");
}

bool strips(bool keepMetadata, const QString& formatId) {
    return !keepMetadata || !formatHolds(formatId);
}

bool hasMetadata(const vips::VImage& image) {
    for (const char* field :
         {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME, VIPS_META_ICC_NAME}) {
        // libvips gives type 0 for a field the image does not have.
        if (image.get_typeof(field) != 0) {
            return true;
        }
    }
    return false;
}

vips::VImage toSrgb(const vips::VImage& image) {
    if (ImageColourProfile::hasNonSrgbProfile(image)) {
        try {
            // The embedded profile describes the pixels; the result is tagged with sRGB's.
            return image.icc_transform("srgb", vips::VImage::option()
                                                   ->set("embedded", true)
                                                   ->set("intent", VIPS_INTENT_PERCEPTUAL));
        } catch (const vips::VError&) {
            // A profile lcms cannot use says nothing reliable about the colours.
            vips_error_clear();
        }
    }
    // Also reached when the embedded profile could not be applied: CMYK then goes through the
    // generic conversion, and other pictures keep their pixel values.
    if (image.interpretation() == VIPS_INTERPRETATION_CMYK) {
        return image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    return image;
}

vips::VImage withoutMetadata(const vips::VImage& image) {
    // Fields are removed from a copy, so the caller's image keeps its own.
    vips::VImage copy = image.copy();
    // The list is a separate, null-terminated array of names, so removing fields while walking it
    // is fine; it has to be freed afterwards.
    gchar** fields = vips_image_get_fields(copy.get_image());
    for (gchar** field = fields; field != nullptr && *field != nullptr; ++field) {
        const QLatin1String name(*field);
        // The prefix catches both the raw EXIF block and the single tags libvips unpacks from it.
        if (name.startsWith(QLatin1String("exif-")) || name == QLatin1String(VIPS_META_XMP_NAME) ||
            name == QLatin1String(VIPS_META_IPTC_NAME) ||
            name == QLatin1String(VIPS_META_PHOTOSHOP_NAME) ||
            name == QLatin1String(VIPS_META_ICC_NAME) || name.contains(QLatin1String("comment"))) {
            copy.remove(*field);
        }
    }
    g_strfreev(fields);
    return copy;
}

vips::VImage prepare(const vips::VImage& image, bool keepMetadata, const QString& formatId) {
    // The colours must be converted first, because toSrgb reads the profile that withoutMetadata
    // removes.
    return strips(keepMetadata, formatId) ? withoutMetadata(toSrgb(image)) : image;
}

}  // namespace ImageMetadata
