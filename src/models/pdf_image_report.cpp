/*
 * Totals the per-picture entries afresh on each call, so the results follow changes to the list
 * and are 0 when it is empty.
 */
#include "models/pdf_image_report.h"

int PdfImageReport::changedCount() const {
    int changed = 0;
    for (const Entry& image : images) {
        // Recompressed and downsampled pictures both count as changed.
        if (image.action != PdfImageAction::kept) {
            ++changed;
        }
    }
    return changed;
}

qint64 PdfImageReport::bytesBefore() const {
    qint64 total = 0;
    for (const Entry& image : images) {
        total += image.bytesBefore;
    }
    return total;
}

qint64 PdfImageReport::bytesAfter() const {
    qint64 total = 0;
    for (const Entry& image : images) {
        total += image.bytesAfter;
    }
    return total;
}
