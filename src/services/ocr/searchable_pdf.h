#pragma once

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

#include "models/written_file.h"

// Assembles searchable PDFs with qpdf: each recognised page keeps everything it draws, byte for
// byte, and gets the invisible text layer that recognition wrote for it (a one-page text-only
// PDF) laid on top as a form XObject, scaled to the page and turned with the page's /Rotate.
// Pages without a layer stay exactly as they were.
//
// Memory stays flat: qpdf reads the pages' streams from their files while it writes, so no
// page picture is held in memory. Blocking; runs on the conversion worker.
class SearchablePdf {
public:
    // Called with the share of the writing done, 0..1.
    using Progress = std::function<void(double)>;

    // The PDF at `inputPdf` with the layers laid over the pages they belong to (0-based page
    // index → layer file), everything else of the document (bookmarks, links, forms,
    // metadata) kept.
    static WrittenFile overlay(const QString& outputPath, const QString& inputPdf,
                               const QMap<int, QString>& textLayers, const Progress& progress = {});

    // One page of a document made from pictures: a one-page PDF showing the picture, and its
    // text layer laid over the box the picture fills.
    struct PicturePage {
        QString pagePdf;
        QString textLayerPdf;
        QRectF pictureBox;  // in points, from the page's bottom-left corner
    };

    // A new document of the picture pages in order.
    static WrittenFile assemble(const QString& outputPath, const QList<PicturePage>& pages,
                                const Progress& progress = {});

    // Any failure is written to the diagnostic log and raised as OcrUnavailableException "The
    // searchable PDF could not be written." with the hint about embedding the pages.
};
