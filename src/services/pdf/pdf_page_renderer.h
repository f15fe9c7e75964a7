#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

// Opens a PDF with QtPdf (PDFium) and renders its pages to pictures on a white background.
// Shared by the page-image export, text recognition and the preview. QtPdf needs a
// QCoreApplication to exist; the renderer itself may run on the conversion worker. One
// renderer serves one document on one thread at a time.
class PdfPageRenderer {
public:
    PdfPageRenderer();
    ~PdfPageRenderer();

    PdfPageRenderer(const PdfPageRenderer&) = delete;
    PdfPageRenderer& operator=(const PdfPageRenderer&) = delete;

    // Raises ConversionException with a readable reason when the file cannot be opened
    // (missing, damaged, not a PDF, protected by a password).
    void open(const QString& path);

    // Releases the document; also done by the destructor and by the next open().
    void close();

    bool isOpen() const;
    int pageCount() const;

    // The size of page `index` (0-based) in points.
    QSizeF pageSizePoints(int index) const;

    // Page `index` (0-based) rendered to exactly `pixels`, drawn onto white, in
    // QImage::Format_RGB888. A null image when the page could not be rendered.
    QImage render(int index, const QSize& pixels) const;

    // The text page `index` (0-based) draws, as PDFium reads it through the page's fonts,
    // encodings and Unicode maps, in its reading order with its own line breaks; empty for a
    // page that draws no text (a scan).
    QString pageText(int index) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
