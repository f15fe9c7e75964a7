#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The pages of a picture file as text recognition reads them: one page for most pictures, one
// per page for a multi-page TIFF scan. Each page is decoded on its own, turned upright by its
// EXIF orientation (a phone photo is stored sideways and tagged), so only one page is ever in
// memory.
class PicturePages {
public:
    // Raises OcrUnavailableException "{name} could not be read for text recognition." when no
    // trusted decoder reads the file.
    explicit PicturePages(QString path);

    int count() const { return count_; }

    struct Page {
        // 8-bit grey for a picture without colour, otherwise 8-bit RGB; transparency
        // flattened onto white.
        QImage upright;
        // The resolution the file states, in dots per inch; 0 when it states none.
        double dotsPerInch = 0;
        // The bytes to embed in a PDF page: the file itself when it is one JPEG or PNG page
        // (the PDF writer turns a tagged JPEG upright itself), otherwise the upright page as
        // PNG, which loses nothing.
        QByteArray embeddable;
    };

    // Page `index` (0-based). `embeddable` is filled only when asked for.
    Page page(int index, bool withEmbeddable) const;

private:
    QString path_;
    int count_ = 1;
};
