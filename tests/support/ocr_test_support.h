#pragma once

// Fixtures and checks shared by the text recognition tests: pictures of printed text made
// with libvips, scanned-looking PDFs made of such pictures, and the character error rate.
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <vips/vips8>

#include "services/ocr/ocr_page.h"

namespace OcrTestSupport {

// A few plain English sentences per page of the multi-page fixtures.
extern const QStringList pageSentences;

// Black text on white, as a scanned page of print looks at about 200 dpi: the text set at
// most `textWidth` pixels wide with a 60-pixel margin, each side of the picture then rounded
// up to a multiple of `sideMultiple` pixels.
vips::VImage textPicture(const QString& text, int textWidth = 1300, int sideMultiple = 1);

// A white picture of `size` pixels.
vips::VImage blankPicture(QSize size);

QByteArray pngBytes(const vips::VImage& picture);

// One page of a scanned-looking PDF: a picture only, no text layer.
struct ScannedPage {
    QByteArray png;
    QSizeF points;  // the page size; the picture is stretched over it
};

// A page whose size in points is the picture's size at 200 dpi, so rendering it again at
// 200 dpi gives the picture's size back. Use pictures whose sides are multiples of 50 pixels
// for whole numbers of points.
ScannedPage scannedPageAt200Dpi(const vips::VImage& picture);

// The bytes of a PDF of picture-only pages, written with the product's PdfWriter (libharu).
QByteArray scannedPdf(const QList<ScannedPage>& pages);

// Writes what a text layer from the engine is: a one-page PDF the size of `pixels` at
// `dotsPerInch` (72 when 0) holding only the page's words as invisible text where they were
// found. For stand-in engines of tests.
void writeWordLayer(const QString& path, const OcrPage& page, QSize pixels, double dotsPerInch);

// The edit distance between the texts after all runs of whitespace are made one space,
// divided by the expected text's length.
double characterErrorRate(const QString& recognised, const QString& expected);

// The text of a PDF as pdftotext reads it in the order it was drawn (-raw), pages separated by
// form feeds. A searchable page sizes each word from its own box, so the words of one line
// have different sizes and baselines and pdftotext's layout analysis may tear the line
// apart; the drawing order is the reading order recognition found.
QString pdfTextInDrawingOrder(const QString& path);

// Every "Page N size: W x H pts" line of pdfinfo for pages 1 to `pages`, as sizes in points.
QList<QSizeF> pdfPageSizes(const QString& path, int pages);

}  // namespace OcrTestSupport
