/*
 * Supplies an identifier and a display label for each split mode; the two differ, as chunk is
 * shown as "Fixed size".
 */
#include "models/pdf_split_mode.h"

QString name(PdfSplitMode mode) {
    switch (mode) {
        case PdfSplitMode::everyPage:
            return QStringLiteral("everyPage");
        case PdfSplitMode::chunk:
            return QStringLiteral("chunk");
        case PdfSplitMode::ranges:
            return QStringLiteral("ranges");
    }
    // Reached only by a value outside the three modes, as in label() below.
    return {};
}

QString label(PdfSplitMode mode) {
    switch (mode) {
        case PdfSplitMode::everyPage:
            return QStringLiteral("Every page");
        case PdfSplitMode::chunk:
            return QStringLiteral("Fixed size");
        case PdfSplitMode::ranges:
            return QStringLiteral("Custom ranges");
    }
    return {};
}
