#pragma once

#include <QList>
#include <QString>

#include "models/written_file.h"
#include "services/ocr/searchable_page.h"

// Assembles a searchable PDF: one page per recognised picture, the picture stretched over the
// whole page and every recognised word laid over it as invisible text (Helvetica, rendering
// mode 3) at the place where it was found, so the page shows only the scan while its text can
// be searched, selected and copied.
//
// A page is as many points as its picture has pixels. libharu refuses pages above 14,400
// points on a side, so a larger picture gets a page scaled down to fit; the words are scaled
// with it and stay on their pictures.
//
// Blocking; runs on the conversion worker, one document at a time per call.
class SearchablePdf {
public:
    // Writes the document through a staged output file. Any failure is written to the
    // diagnostic log and raised as OcrUnavailableException "The searchable PDF could not be
    // written." with the hint about embedding the pages.
    static WrittenFile write(const QString& outputPath, const QList<SearchablePage>& pages);

    // The font size of a word whose box is `boxHeight` points high: 82 % of the box (the
    // cap height of Helvetica fills most of a word box), at least 1 point and at most
    // libharu's 600.
    static double fontSizeFor(double boxHeight);

private:
    // What the assembly needs of one word, as plain values. Confidence is not needed.
    struct WordDescription {
        QString text;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // What the assembly needs of one page: the picture file and the pixel size the word
    // boxes refer to.
    struct PageDescription {
        QString imagePath;
        int width = 0;
        int height = 0;
        QList<WordDescription> words;
    };

    static QList<PageDescription> _describe(const QList<SearchablePage>& pages);
    static WrittenFile _build(const QList<PageDescription>& pages, const QString& outputPath);
};
