#pragma once

#include <QList>
#include <QtGlobal>

#include "models/pdf_image_action.h"

// What compressing did to each picture of a document, in the order the pages first draw them.
// Sizes are the stored (encoded) stream lengths, which is what the file size is made of.
struct PdfImageReport {
    struct Entry {
        PdfImageAction action = PdfImageAction::kept;
        qint64 bytesBefore = 0;
        qint64 bytesAfter = 0;

        bool operator==(const Entry&) const = default;
    };

    QList<Entry> images;

    int imageCount() const { return static_cast<int>(images.size()); }
    // Pictures whose stream was replaced.
    int changedCount() const;
    qint64 bytesBefore() const;
    qint64 bytesAfter() const;

    bool operator==(const PdfImageReport&) const = default;
};
