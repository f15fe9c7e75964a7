#include "services/document/pdf_input_converter.h"

#include <QFileInfo>
#include <algorithm>

#include "models/document_options.h"
#include "services/conversion/finished_output.h"
#include "services/conversion/output_naming.h"
#include "services/conversion/staged_output_set.h"
#include "services/document/document_blocks.h"
#include "services/document/document_converter.h"
#include "services/document/page_image_encoder.h"
#include "services/document/page_range.h"
#include "services/document/pdf_text_extractor.h"
#include "services/ocr/ocr_route.h"
#include "services/pdf/pdf_input_health.h"
#include "utils/conversion_exception.h"

namespace {

// The longer side of a rendered page, whatever the page size and resolution: bounds the
// memory of one page to 6000 × 6000 pixels.
constexpr double maxPagePixels = 6000;

// Page pixels for a page of `points` at `dpi`, the longer side capped, each side at least 1.
QSize pagePixels(const QSizeF& points, int dpi) {
    double width = points.width() * dpi / 72.0;
    double height = points.height() * dpi / 72.0;
    const double longer = std::max(width, height);
    if (longer > maxPagePixels) {
        width *= maxPagePixels / longer;
        height *= maxPagePixels / longer;
    }
    return {std::max(1, qRound(width)), std::max(1, qRound(height))};
}

// "{base} {k}{ext}" beside the planned output, moved on to the next free name when taken:
// an export never replaces a file the user already has.
QString numberedPagePath(const QString& outputPath, int k) {
    const QFileInfo planned(outputPath);
    return OutputNaming::freePath(planned.absolutePath(),
                                  QStringLiteral("%1 %2").arg(planned.completeBaseName()).arg(k),
                                  planned.suffix());
}

}  // namespace

PdfInputConverter::PdfInputConverter(OcrRoute* ocr, PageRenderLimits renderLimits)
    : ocr_(ocr), renderLimits_(renderLimits) {}

MediaKind PdfInputConverter::kind() const {
    return MediaKind::document;
}

ConversionResult PdfInputConverter::convert(const ConversionRequest& request) {
    const QString& out = request.outputFormatId;
    if (out == QLatin1StringView("pdfocr")) {
        return _toSearchablePdf(request);  // recognition checks the file itself
    }
    // A damaged file would otherwise give the text or pictures of whatever pages survive.
    PdfInputHealth::require(request.input.path, QStringLiteral("This PDF could not be opened."),
                            QStringLiteral("Document conversion"));
    if (out == QLatin1StringView("jpg") || out == QLatin1StringView("png")) {
        return _toImages(request);
    }
    return _toText(request);
}

ConversionResult PdfInputConverter::_toText(const ConversionRequest& request) const {
    request.report(std::nullopt);
    const QString text = PdfTextExtractor::extract(request.input.path);
    request.checkCancelled();
    if (text.trimmed().isEmpty()) {
        throw ConversionException(
            QStringLiteral("No text could be extracted from this PDF."),
            QStringLiteral("It is most likely a scan. Convert it to images instead."));
    }
    const QString output = request.outputFormatId == QLatin1StringView("md")
                               ? DocumentBlocks::toMarkdown(DocumentBlocks::fromPlainText(text))
                               : text;
    return FinishedOutput::write(output.toUtf8(), request);
}

ConversionResult PdfInputConverter::_toSearchablePdf(const ConversionRequest& request) const {
    if (ocr_ == nullptr) {
        throw OcrRoute::unavailable();
    }
    return ocr_->run(request, true, request.ocrPageLimit);
}

ConversionResult PdfInputConverter::_toImages(const ConversionRequest& request) const {
    const DocumentOptions* given = request.options.as<DocumentOptions>();
    const DocumentOptions options = given ? *given : DocumentOptions{};
    const bool png = request.outputFormatId == QLatin1StringView("png");

    // Rendering runs in a child process that a stuck page or a cancellation ends at once.
    PageRenderProcess renderer(request.cancelToken, renderLimits_);
    renderer.open(request.input.path);
    const int pageCount = renderer.pageCount();
    const QList<int> pages = PageRange::pageIndices(pageCount, options.pageRange);
    if (pages.isEmpty()) {
        throw ConversionException(QStringLiteral("No pages matched the range \"%1\".")
                                      .arg(options.pageRange.value_or(QString())),
                                  QStringLiteral("This PDF has %1 page(s).").arg(pageCount));
    }

    // Every picture is staged and the set appears only when all pages are done: a failure
    // or a cancellation on page 9 leaves none of pages 1 to 8 behind.
    StagedOutputSet outputs;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        const int k = int(i) + 1;
        request.checkCancelled();
        // PDFium gives a page whose media box is missing, zero or absurd the US Letter size.
        const QSize pixels = pagePixels(renderer.pageSizePoints(page - 1), options.dpi);
        const QImage image = renderer.render(page - 1, pixels);
        if (image.isNull()) {
            throw ConversionException(QStringLiteral("Page %1 could not be rendered.").arg(page));
        }
        const QString planned =
            pages.size() == 1 ? request.outputPath : numberedPagePath(request.outputPath, k);
        // Straight from the rendered pixels to the encoder: no intermediate PNG.
        PageImageEncoder::write(
            image, png ? PageImageEncoder::Format::png : PageImageEncoder::Format::jpeg,
            outputs.add(planned));
        request.report(double(k) / double(pages.size()));
    }
    request.checkCancelled();
    ConversionResult result;
    result.outputPaths = outputs.commitAll();
    for (const QString& written : result.outputPaths) {
        result.outputBytes += QFileInfo(written).size();
    }
    if (result.outputPaths.size() > 1) {
        result.warnings.append(
            QStringLiteral("Exported %1 images, one per PDF page.").arg(result.outputPaths.size()));
    }

    return result;
}

// Defined here, with the PDF inputs, so that a program built on `withoutPdfInputs()` does not
// carry them (and the PDF engines they use) along with the rest of the document converter.
DocumentConverter::DocumentConverter(OcrRoute* ocr, PageRenderLimits renderLimits)
    : pdfInputs_(std::make_unique<PdfInputConverter>(ocr, renderLimits)) {}
