/*
 * Derives the texts shown for a format from its id alone: a badge in capitals, a grid label from a
 * fixed table, and a usage hint looked up in FormatRegistry.
 */
#include "models/format_spec_ui.h"

#include <QHash>

#include "models/format_registry.h"

namespace FormatSpecUi {

QString badge(const FormatSpec& spec) {
    return spec.id.toUpper();
}

QString shortLabel(const FormatSpec& spec) {
    static const QHash<QString, QString> labels = {
        {"jpg", "JPG"}, {"png", "PNG"},   {"webp", "WEBP"}, {"heic", "HEIC"}, {"avif", "AVIF"},
        {"gif", "GIF"}, {"bmp", "BMP"},   {"tiff", "TIFF"}, {"pdf", "PDF"},   {"docx", "DOCX"},
        {"txt", "TXT"}, {"md", "MD"},     {"mp3", "MP3"},   {"wav", "WAV"},   {"m4a", "M4A"},
        {"aac", "AAC"}, {"flac", "FLAC"}, {"ogg", "OGG"},   {"opus", "OPUS"}, {"mp4", "MP4"},
        {"mov", "MOV"}, {"webm", "WEBM"},
    };
    // A format without a row above falls back to its badge, so an id "xyz" shows as "XYZ".
    return labels.value(spec.id, badge(spec));
}

QString hint(const FormatSpec& spec) {
    return FormatRegistry::usageHint(spec.id);
}

}  // namespace FormatSpecUi
