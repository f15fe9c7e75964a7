/*
 * Maps each media kind to two separate words, a lower-case one for storage and a capitalised one
 * for display, so display wording can change without touching stored data.
 */
#include "models/media_kind.h"

QString name(MediaKind kind) {
    switch (kind) {
        case MediaKind::image:
            return QStringLiteral("image");
        case MediaKind::document:
            return QStringLiteral("document");
        case MediaKind::audio:
            return QStringLiteral("audio");
        case MediaKind::video:
            return QStringLiteral("video");
    }
    // Reached only by a value outside the four enumerators; the result is a null string.
    return {};
}

QString label(MediaKind kind) {
    switch (kind) {
        case MediaKind::image:
            return QStringLiteral("Image");
        case MediaKind::document:
            return QStringLiteral("Document");
        case MediaKind::audio:
            return QStringLiteral("Audio");
        case MediaKind::video:
            return QStringLiteral("Video");
    }
    return {};
}
