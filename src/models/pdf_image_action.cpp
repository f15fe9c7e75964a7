/*
 * Translates what was done to a picture into a fixed lower-case word, or an empty string for a
 * value outside the enum.
 */
#include "models/pdf_image_action.h"

QString name(PdfImageAction action) {
    switch (action) {
        case PdfImageAction::kept:
            return QStringLiteral("kept");
        case PdfImageAction::recompressed:
            return QStringLiteral("recompressed");
        case PdfImageAction::downsampled:
            return QStringLiteral("downsampled");
    }
    return {};
}
