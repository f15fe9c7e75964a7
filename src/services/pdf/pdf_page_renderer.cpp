/*
 * Wraps one QPdfDocument whose use hangs on a single flag: open() first closes the previous
 * document, then loads the new one and raises the flag once loading has succeeded. The page count
 * reads 0 while the flag is down, so the range check that rejects a bad index also rejects calls
 * on a closed renderer. Asking for a size then raises an exception, while pictures and text come
 * back null or empty. Rendered pages are blended onto white before they leave.
 */
#include "services/pdf/pdf_page_renderer.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <stdexcept>

#include "utils/conversion_exception.h"

class PdfPageRenderer::Impl {
public:
    QPdfDocument document;
    bool open = false;
};

namespace {

// Ends in an exception for every error, so open() returns normally only with a loaded document. A
// missing file gets its own exception type; the others carry a message, a hint and a technical
// reason.
[[noreturn]] void failToOpen(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::FileNotFound:
            throw UnreadableInputException(QStringLiteral("The PDF file could not be found."));
        case QPdfDocument::Error::InvalidFileFormat:
            throw ConversionException(QStringLiteral("This PDF could not be opened."),
                                      QStringLiteral("It may be damaged, or it is not a PDF."),
                                      QStringLiteral("QtPdf: invalid file format"));
        case QPdfDocument::Error::IncorrectPassword:
            throw ConversionException(QStringLiteral("This PDF is protected by a password."),
                                      QStringLiteral("Remove the password and try again."),
                                      QStringLiteral("QtPdf: incorrect password"));
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            throw ConversionException(
                QStringLiteral("This PDF uses a protection that cannot be opened."),
                QStringLiteral("Remove the protection and try again."),
                QStringLiteral("QtPdf: unsupported security scheme"));
        default:
            throw ConversionException(QStringLiteral("This PDF could not be opened."),
                                      QStringLiteral("It may be damaged, or it is not a PDF."),
                                      QStringLiteral("QtPdf: error %1").arg(int(error)));
    }
}

// PDFium leaves the page background transparent. Encoders without alpha would show that as
// black, so the page is composited onto white here, once, for every consumer.
QImage ontoWhite(const QImage& rendered) {
    // The loop reads 32-bit pixels whose colours are already multiplied by alpha, so other formats
    // are converted first.
    const QImage source = rendered.format() == QImage::Format_ARGB32_Premultiplied
                              ? rendered
                              : rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // A premultiplied channel is at most alpha, so the sums stay within 255: a clear pixel
            // gives 0 + 255 = 255, and black at alpha 128 gives 0 + 127 = 127.
            const QRgb pixel = in[x];
            const int clear = 255 - qAlpha(pixel);  // premultiplied: colour + (1 − alpha) × white
            line[3 * x] = uchar(qRed(pixel) + clear);
            line[3 * x + 1] = uchar(qGreen(pixel) + clear);
            line[3 * x + 2] = uchar(qBlue(pixel) + clear);
        }
    }
    return out;
}

}  // namespace

PdfPageRenderer::PdfPageRenderer() : impl_(std::make_unique<Impl>()) {}

PdfPageRenderer::~PdfPageRenderer() {
    close();
}

void PdfPageRenderer::open(const QString& path) {
    close();
    // A directory is refused here too, in the same way as a missing file.
    if (!QFileInfo(path).isFile()) {
        failToOpen(QPdfDocument::Error::FileNotFound);
    }
    const QPdfDocument::Error error = impl_->document.load(path);
    if (error != QPdfDocument::Error::None) {
        // The flag is still down at this point, so close() would skip the document; it is closed
        // directly.
        impl_->document.close();
        failToOpen(error);
    }
    impl_->open = true;
}

void PdfPageRenderer::close() {
    if (impl_->open) {
        impl_->document.close();
        impl_->open = false;
    }
}

bool PdfPageRenderer::isOpen() const {
    return impl_->open;
}

int PdfPageRenderer::pageCount() const {
    return impl_->open ? impl_->document.pageCount() : 0;
}

QSizeF PdfPageRenderer::pageSizePoints(int index) const {
    if (index < 0 || index >= pageCount()) {
        throw std::out_of_range("PdfPageRenderer: no such page");
    }
    return impl_->document.pagePointSize(index);
}

QImage PdfPageRenderer::render(int index, const QSize& pixels) const {
    if (index < 0 || index >= pageCount() || pixels.isEmpty()) {
        return {};
    }
    const QImage rendered = impl_->document.render(index, pixels);
    // A picture of another size counts as a failure, so callers can rely on getting exactly the
    // pixels they asked for.
    if (rendered.isNull() || rendered.size() != pixels) {
        return {};
    }
    return ontoWhite(rendered);
}

QString PdfPageRenderer::pageText(int index) const {
    if (index < 0 || index >= pageCount()) {
        return {};
    }
    return impl_->document.getAllText(index).text();
}
