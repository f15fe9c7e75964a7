#include "services/ocr/ocr_service.h"

#include <glib.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vips/vips8>

#include "services/conversion/diagnostic_log.h"
#include "services/conversion/finished_output.h"
#include "services/ocr/searchable_pdf.h"
#include "services/pdf/pdf_input_health.h"
#include "services/pdf/pdf_page_renderer.h"

namespace {

const QString recognitionLanguage = QStringLiteral("eng");

// Rendered pages live only until recognition and assembly have read them again, so they are
// compressed lightly: writing them fast matters more than their size.
constexpr int temporaryPngCompression = 1;

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// A page of `points` rendered at 200 dpi (2.78 pixels per point), the longer side brought
// down to 5000 pixels, each side at least 1 pixel.
QSize renderPixels(const QSizeF& points) {
    double width = points.width() * OcrService::renderDpi / 72.0;
    double height = points.height() * OcrService::renderDpi / 72.0;
    const double longer = std::max(width, height);
    if (longer > OcrService::maxRenderedSide) {
        width *= OcrService::maxRenderedSide / longer;
        height *= OcrService::maxRenderedSide / longer;
    }
    return {std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height)))};
}

// The rendered page (8-bit RGB) as PNG bytes; empty when it cannot be encoded.
QByteArray pngOf(const QImage& page) {
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    // libvips wants rows without padding; QImage pads each row to four bytes.
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray pixels(rowBytes * rgb.height(), Qt::Uninitialized);
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(pixels.data() + y * rowBytes, rgb.constScanLine(y), size_t(rowBytes));
    }
    try {
        vips_error_clear();
        const vips::VImage image =
            vips::VImage::new_from_memory(pixels.data(), size_t(pixels.size()), rgb.width(),
                                          rgb.height(), 3, VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        void* buffer = nullptr;
        size_t size = 0;
        image.write_to_buffer(".png", &buffer, &size,
                              vips::VImage::option()->set("compression", temporaryPngCompression));
        const std::unique_ptr<void, decltype(&g_free)> guard(buffer, &g_free);
        return QByteArray(static_cast<const char*>(buffer), qsizetype(size));
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

// Writes a new file and flushes it to disk; the engine reads it back right away.
void writeNewFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                         file.write(bytes) == bytes.size() && file.flush() &&
                         ::fsync(file.handle()) == 0;
    if (!written) {
        throw std::runtime_error(
            QStringLiteral("could not write %1: %2").arg(path, file.errorString()).toStdString());
    }
}

}  // namespace

OcrService::OcrService(OcrEngine& engine) : engine_(engine) {}

ConversionResult OcrService::run(const ConversionRequest& request, bool searchable, int pageLimit) {
    request.checkCancelled();
    if (!engine_.isAvailable()) {
        throw OcrRoute::unavailable();
    }
    if (!QFileInfo(request.input.path).isFile()) {
        throw UnreadableInputException(QStringLiteral("The source file is no longer there."));
    }
    // Removed when the run ends, however it ends.
    std::vector<TemporaryFile> renderedPages;
    const QList<PageSource> sources = _acquirePages(pageLimit, renderedPages, request);
    if (sources.isEmpty()) {
        throw ConversionException(
            QStringLiteral("No pages to recognise in %1.").arg(request.input.name));
    }

    const int count = int(sources.size());
    QList<SearchablePage> pages;
    pages.reserve(count);
    qsizetype totalWords = 0;
    qsizetype lowConfidenceWords = 0;
    for (int i = 0; i < count; ++i) {
        request.checkCancelled();
        OcrPage page;
        try {
            page = engine_.recognize(sources[i].path, recognitionLanguage);
        } catch (const OcrUnavailableException& error) {
            throw ConversionException(error.message(), _pageHint(error, i, count));
        }
        const QList<OcrWord> words = page.words();
        totalWords += words.size();
        for (const OcrWord& word : words) {
            // A confidence that is not a number compares false, so it is not counted as low.
            if (word.confidence < lowConfidence) {
                ++lowConfidenceWords;
            }
        }
        pages.append({sources[i].path, std::move(page)});
        request.report(double(i + 1) / double(count));
    }

    if (totalWords == 0) {
        throw ConversionException(
            QStringLiteral("No text was found in this file."),
            QStringLiteral("It may be blank, or the text may be too small or faint to recognise."));
    }

    QStringList warnings{
        QStringLiteral("Text recognition is best-effort: check anything important.")};
    if (lowConfidenceWords > 0) {
        warnings.append(QStringLiteral("%1 word(s) were recognised with low confidence.")
                            .arg(lowConfidenceWords));
    }
    if (count > 1) {
        warnings.append(QStringLiteral("Recognised %1 pages.").arg(count));
    }

    if (!searchable) {
        return _writeText(pages, request, warnings);
    }
    request.checkCancelled();
    try {
        return FinishedOutput::written(SearchablePdf::write(request.outputPath, pages), request,
                                       warnings);
    } catch (const OcrUnavailableException& error) {
        throw ConversionException(error.message(), error.hint());
    }
}

QList<OcrService::PageSource> OcrService::_acquirePages(int pageLimit,
                                                        std::vector<TemporaryFile>& renderedPages,
                                                        const ConversionRequest& request) const {
    if (request.input.kind == MediaKind::image) {
        _assertWithinLimit(1, pageLimit);
        return {PageSource{request.input.path}};
    }
    return _renderPdfPages(pageLimit, renderedPages, request);
}

QList<OcrService::PageSource> OcrService::_renderPdfPages(int pageLimit,
                                                          std::vector<TemporaryFile>& renderedPages,
                                                          const ConversionRequest& request) const {
    const QString& path = request.input.path;
    // A damaged file would otherwise be recognised from whatever pages survive.
    PdfInputHealth::require(path, QStringLiteral("This PDF could not be opened for recognition."),
                            QStringLiteral("OCR"));
    PdfPageRenderer renderer;  // closes the document however this ends
    try {
        renderer.open(path);
    } catch (const std::exception& error) {
        DiagnosticLog::writeFailure(
            QStringLiteral("OCR could not open %1: %2").arg(path, errorText(error)));
        throw ConversionException(QStringLiteral("This PDF could not be opened for recognition."),
                                  QStringLiteral("It may be damaged or password-protected."));
    }

    QList<PageSource> sources;
    try {
        const int pageCount = renderer.pageCount();
        _assertWithinLimit(pageCount, pageLimit);
        for (int p = 1; p <= pageCount; ++p) {
            request.checkCancelled();
            const QSize pixels = renderPixels(renderer.pageSizePoints(p - 1));
            const QImage image = renderer.render(p - 1, pixels);
            const QByteArray png = image.isNull() ? QByteArray() : pngOf(image);
            if (png.isEmpty()) {
                throw ConversionException(
                    QStringLiteral("Page %1 could not be rendered for recognition.").arg(p));
            }
            const QString pagePath = TemporaryFile::pathFor(
                request, QStringLiteral("ocr-page-%1-").arg(p), QStringLiteral("png"));
            // Guarded before writing, so that even a partly written file is removed.
            renderedPages.emplace_back(pagePath);
            writeNewFile(pagePath, png);
            sources.append({pagePath});
        }
    } catch (const ConversionException&) {
        throw;
    } catch (const std::exception& error) {
        DiagnosticLog::writeFailure(
            QStringLiteral("OCR could not render %1: %2").arg(path, errorText(error)));
        throw ConversionException(
            QStringLiteral("The pages of this PDF could not be rendered for recognition."),
            QStringLiteral("Rendering needs the system PDF renderer; some protected files refuse "
                           "it. Try converting the PDF to images first."));
    }
    return sources;
}

void OcrService::_assertWithinLimit(int pageCount, int pageLimit) {
    if (pageLimit < 1 || pageCount <= pageLimit) {
        return;
    }
    throw ConversionException(
        QStringLiteral("This PDF has %1 pages, more than the %2 that can be recognised at once.")
            .arg(pageCount)
            .arg(pageLimit),
        QStringLiteral("Split it with the PDF tools and recognise the parts."));
}

std::optional<QString> OcrService::_pageHint(const OcrUnavailableException& error, int index,
                                             int count) {
    QStringList parts;
    if (count > 1) {
        parts.append(QStringLiteral("Page %1 of %2.").arg(index + 1).arg(count));
    }
    if (error.hint()) {
        parts.append(*error.hint());
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QLatin1Char(' '));
}

ConversionResult OcrService::_writeText(const QList<SearchablePage>& pages,
                                        const ConversionRequest& request,
                                        const QStringList& warnings) {
    QStringList texts;
    texts.reserve(pages.size());
    for (const SearchablePage& page : pages) {
        texts.append(page.page.text());
    }
    return FinishedOutput::write(texts.join(QStringLiteral("\n\n")).toUtf8(), request, warnings);
}
