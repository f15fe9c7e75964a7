#include "services/ocr/searchable_pdf.h"

#include <glib.h>

#include <QFile>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vips/vips8>

#include "services/conversion/diagnostic_log.h"
#include "services/pdf/pdf_writer.h"
#include "utils/conversion_exception.h"

namespace {

// libharu's limits on a page side and on a font size.
constexpr double maxPagePoints = 14400;
constexpr double minPagePoints = 3;
constexpr double maxFontSize = 600;

// Helvetica's capitals and ascenders fill about this share of a recognised word's box.
constexpr double fontSizePerBoxHeight = 0.82;

// Lossy sources are re-encoded as JPEG at this quality, like pictures on image PDF pages.
constexpr int reencodedJpegQuality = 95;

std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

QByteArray readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw failure(QStringLiteral("could not open %1: %2").arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw failure(QStringLiteral("could not read %1: %2").arg(path, file.errorString()));
    }
    return bytes;
}

bool isJpeg(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF");
}

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1A\n");
}

int storedOrientation(const vips::VImage& image) {
    return image.get_typeof(VIPS_META_ORIENTATION) != 0 ? image.get_int(VIPS_META_ORIENTATION) : 1;
}

QByteArray encoded(const vips::VImage& image, const char* suffix, vips::VOption* options) {
    void* buffer = nullptr;
    size_t size = 0;
    image.write_to_buffer(suffix, &buffer, &size, options);
    const std::unique_ptr<void, decltype(&g_free)> guard(buffer, &g_free);
    return QByteArray(static_cast<const char*>(buffer), qsizetype(size));
}

// The picture as the PDF writer can embed it, showing the pixels exactly as they are stored.
// Recognition reads the stored pixels without applying an EXIF orientation, so the word boxes
// fit the stored picture; the writer would turn a JPEG upright by its orientation tag, which
// would move the picture away from its words. JPEG and PNG files without such a tag are
// embedded as they are. Anything else (WebP, TIFF, BMP, GIF, HEIC, AVIF, or a tagged
// JPEG/PNG) is decoded and written again without metadata: as JPEG when it came from a lossy
// photo format, losslessly as PNG otherwise. Multi-page files give their first page, as
// recognition reads it.
QByteArray embeddablePicture(const QByteArray& bytes) {
    try {
        vips_error_clear();
        vips::VImage image =
            vips::VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
        if ((isJpeg(bytes) || isPng(bytes)) && storedOrientation(image) == 1) {
            return bytes;
        }
        const QString loader = image.get_typeof("vips-loader") != 0
                                   ? QString::fromUtf8(image.get_string("vips-loader"))
                                   : QString();
        const bool lossySource =
            loader.startsWith(QLatin1String("jpeg")) || loader.startsWith(QLatin1String("heif"));
        const bool gray = image.bands() <= 2;
        if (vips_colourspace_issupported(image.get_image())) {
            image = image.colourspace(gray ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
        }
        if (image.format() != VIPS_FORMAT_UCHAR) {
            image = image.cast(VIPS_FORMAT_UCHAR);
        }
        if (lossySource) {
            if (image.has_alpha()) {
                image = image.flatten(
                    vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
            }
            return encoded(
                image, ".jpg",
                vips::VImage::option()->set("Q", reencodedJpegQuality)->set("strip", true));
        }
        return encoded(image, ".png", vips::VImage::option()->set("strip", true));
    } catch (const vips::VError& error) {
        const QString reason = QString::fromUtf8(error.what()).trimmed();
        vips_error_clear();
        throw failure(
            QStringLiteral("the picture could not be prepared for embedding: %1").arg(reason));
    }
}

// Where a picture of `width` × `height` pixels goes: one point per pixel where libharu
// allows it. A side above its 14,400 points shrinks the whole page in proportion, so the page
// keeps the picture's shape; a side below its 3 points is widened alone (a picture that thin
// carries no readable words). The scales map pixel positions to points.
struct PageGeometry {
    QSizeF points;
    double scaleX = 1;
    double scaleY = 1;
};

PageGeometry geometryFor(int width, int height) {
    const double longer = std::max(width, height);
    const double shrink = longer > maxPagePoints ? maxPagePoints / longer : 1.0;
    const double pageWidth = std::clamp(width * shrink, minPagePoints, maxPagePoints);
    const double pageHeight = std::clamp(height * shrink, minPagePoints, maxPagePoints);
    return {QSizeF(pageWidth, pageHeight), pageWidth / width, pageHeight / height};
}

}  // namespace

WrittenFile SearchablePdf::write(const QString& outputPath, const QList<SearchablePage>& pages) {
    const QList<PageDescription> descriptions = _describe(pages);
    try {
        return _build(descriptions, outputPath);
    } catch (const std::exception& error) {
        DiagnosticLog::writeFailure(QStringLiteral("Searchable PDF assembly failed for %1: %2")
                                        .arg(outputPath, QString::fromUtf8(error.what())));
    } catch (...) {
        DiagnosticLog::writeFailure(
            QStringLiteral("Searchable PDF assembly failed for %1: unknown error").arg(outputPath));
    }
    throw OcrUnavailableException(
        QStringLiteral("The searchable PDF could not be written."),
        QStringLiteral("One of the scanned pages could not be embedded. Try converting the pages "
                       "to images first."));
}

double SearchablePdf::fontSizeFor(double boxHeight) {
    return std::clamp(boxHeight * fontSizePerBoxHeight, 1.0, maxFontSize);
}

QList<SearchablePdf::PageDescription> SearchablePdf::_describe(const QList<SearchablePage>& pages) {
    QList<PageDescription> descriptions;
    descriptions.reserve(pages.size());
    for (const SearchablePage& source : pages) {
        PageDescription page{.imagePath = source.imagePath,
                             .width = source.page.width,
                             .height = source.page.height,
                             .words = {}};
        for (const OcrWord& word : source.page.words()) {
            page.words.append({.text = word.text,
                               .left = word.left,
                               .top = word.top,
                               .width = word.width,
                               .height = word.height});
        }
        descriptions.append(std::move(page));
    }
    return descriptions;
}

WrittenFile SearchablePdf::_build(const QList<PageDescription>& pages, const QString& outputPath) {
    PdfWriter writer;
    for (const PageDescription& page : pages) {
        if (page.width <= 0 || page.height <= 0) {
            continue;
        }
        const QByteArray picture = embeddablePicture(readPicture(page.imagePath));
        const PageGeometry geometry = geometryFor(page.width, page.height);
        writer.addPage(geometry.points);
        writer.drawPicture(picture, QRectF(QPointF(0, 0), geometry.points));
        for (const WordDescription& word : page.words) {
            if (word.text.isEmpty()) {
                continue;
            }
            // Only the top-left corner and the height place a word; it keeps Helvetica's own
            // width rather than being stretched to its box.
            writer.drawInvisibleText(
                word.text, QPointF(word.left * geometry.scaleX, word.top * geometry.scaleY),
                fontSizeFor(word.height * geometry.scaleY));
        }
    }
    return writer.save(outputPath);
}
