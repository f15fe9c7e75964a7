#include "services/document/document_converter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "models/document_options.h"
#include "models/format_registry.h"
#include "services/conversion/finished_output.h"
#include "services/conversion/output_naming.h"
#include "services/conversion/staged_output_set.h"
#include "services/document/document_blocks.h"
#include "services/document/document_files.h"
#include "services/document/document_text_decoder.h"
#include "services/document/docx_reader.h"
#include "services/document/docx_writer.h"
#include "services/document/legacy_doc_reader.h"
#include "services/document/missing_glyphs.h"
#include "services/document/page_image_encoder.h"
#include "services/document/page_range.h"
#include "services/document/pdf_text_extractor.h"
#include "services/document/rtf_reader.h"
#include "services/document/word_file_kind.h"
#include "services/ocr/ocr_route.h"
#include "services/pdf/page_render_process.h"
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

DocumentConverter::DocumentConverter(OcrRoute* ocr, PageRenderLimits renderLimits)
    : ocr_(ocr), renderLimits_(renderLimits) {}

MediaKind DocumentConverter::kind() const {
    return MediaKind::document;
}

ConversionResult DocumentConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    _assertReadable(request.input.path);
    const QString in = FormatRegistry::canonicalId(request.input.extension);
    const QString& out = request.outputFormatId;

    if (in == QLatin1StringView("pdf")) {
        if (out == QLatin1StringView("pdfocr")) {
            return _pdfToSearchablePdf(request);  // recognition checks the file itself
        }
        // A damaged file would otherwise give the text or pictures of whatever pages survive.
        PdfInputHealth::require(request.input.path, QStringLiteral("This PDF could not be opened."),
                                QStringLiteral("Document conversion"));
        if (out == QLatin1StringView("jpg") || out == QLatin1StringView("png")) {
            return _pdfToImages(request);
        }
        return _pdfToText(request);
    }

    const DocumentContent content = _readContent(request, in);
    request.checkCancelled();
    ConversionResult result = _writeBlocks(request, content.blocks);
    result.warnings.append(_droppedContentNotes(content));
    return result;
}

ConversionResult DocumentConverter::_writeBlocks(const ConversionRequest& request,
                                                 const QList<DocumentBlock>& blocks) const {
    const QString& out = request.outputFormatId;
    if (out == QLatin1StringView("pdf")) {
        return _blocksToPdf(request, blocks);
    }
    if (out == QLatin1StringView("docx")) {
        return _blocksToDocx(request, blocks);
    }
    if (out == QLatin1StringView("txt")) {
        return _writeText(request, DocumentBlocks::toPlainText(blocks));
    }
    if (out == QLatin1StringView("md")) {
        return _writeText(request, DocumentBlocks::toMarkdown(blocks));
    }
    throw ConversionException(
        QStringLiteral("Documents cannot be converted to %1.").arg(request.outputSpec().label));
}

QStringList DocumentConverter::_droppedContentNotes(const DocumentContent& content) {
    QStringList notes;
    if (content.picturesLeftOut == 1) {
        notes.append(QStringLiteral("1 picture was left out: only text is converted."));
    } else if (content.picturesLeftOut > 1) {
        notes.append(QStringLiteral("%1 pictures were left out: only text is converted.")
                         .arg(content.picturesLeftOut));
    }
    if (content.tablesFlattened) {
        notes.append(QStringLiteral("Tables were flattened into plain paragraphs."));
    }
    return notes;
}

void DocumentConverter::_assertReadable(const QString& path) const {
    if (!QFileInfo(path).isFile()) {
        throw UnreadableInputException(QStringLiteral("The source file is no longer there."));
    }
}

DocumentContent DocumentConverter::_readContent(const ConversionRequest& request,
                                                const QString& inputId) const {
    request.report(std::nullopt);
    const QByteArray bytes = DocumentFiles::readAll(request.input.path);
    const QString kind = WordFileKind::of(bytes, inputId);
    if (kind == QLatin1StringView("docx")) {
        return DocxReader::read(bytes);
    }
    if (kind == QLatin1StringView("doc")) {
        return LegacyDocReader::read(bytes);
    }
    if (kind == QLatin1StringView("rtf")) {
        return RtfReader::read(bytes);
    }
    if (inputId == QLatin1StringView("md")) {
        return {DocumentBlocks::fromMarkdown(DocumentTextDecoder::decode(bytes))};
    }
    if (inputId == QLatin1StringView("txt")) {
        return {DocumentBlocks::fromPlainText(DocumentTextDecoder::decode(bytes))};
    }
    const FormatSpec* spec = FormatRegistry::spec(inputId);
    throw UnreadableInputException(
        QStringLiteral("%1 files are not supported yet.")
            .arg(spec ? spec->label : request.input.extension.toUpper()));
}

ConversionResult DocumentConverter::_pdfToText(const ConversionRequest& request) const {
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
    return _writeText(request, output);
}

ConversionResult DocumentConverter::_pdfToSearchablePdf(const ConversionRequest& request) const {
    if (ocr_ == nullptr) {
        throw OcrRoute::unavailable();
    }
    return ocr_->run(request, true, request.ocrPageLimit);
}

ConversionResult DocumentConverter::_pdfToImages(const ConversionRequest& request) const {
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

ConversionResult DocumentConverter::_blocksToPdf(const ConversionRequest& request,
                                                 const QList<DocumentBlock>& blocks) const {
    request.report(std::nullopt);
    QList<PdfWriter::FlowBlock> layout;
    layout.reserve(blocks.size());
    for (const DocumentBlock& block : blocks) {
        layout.append(_widgetFor(block));
    }
    PdfWriter writer;
    writer.addFlowingText(layout);
    QStringList warnings;
    if (const QString note = MissingGlyphs::note(writer.charactersWithoutGlyph());
        !note.isEmpty()) {
        warnings.append(note);
    }
    return FinishedOutput::write(writer.toBytes(), request, warnings);
}

ConversionResult DocumentConverter::_blocksToDocx(const ConversionRequest& request,
                                                  const QList<DocumentBlock>& blocks) const {
    request.report(std::nullopt);
    return FinishedOutput::write(
        DocxWriter::write(blocks), request,
        {QStringLiteral("Created as a text-only document: layout, images and tables are not "
                        "reproduced.")});
}

ConversionResult DocumentConverter::_writeText(const ConversionRequest& request,
                                               const QString& text, const QString& warning) const {
    request.report(std::nullopt);
    return FinishedOutput::write(text.toUtf8(), request,
                                 warning.isEmpty() ? QStringList() : QStringList{warning});
}

PdfWriter::FlowBlock DocumentConverter::_widgetFor(const DocumentBlock& block) {
    PdfWriter::FlowBlock flow;
    flow.text = block.text;
    if (block.isHeading()) {
        const int level = *block.headingLevel;
        flow.bold = true;
        flow.fontSize = level == 0   ? 26
                        : level == 1 ? 20
                        : level == 2 ? 17
                        : level == 3 ? 15
                                     : 13.5;
        flow.padding = level == 0 ? QMarginsF(0, 0, 0, 6) : QMarginsF(0, 14, 0, 6);
    } else if (block.isListItem) {
        flow.fontSize = 11;
        flow.marker = QStringLiteral("\u2022  ");
        flow.padding = QMarginsF(14, 0, 0, 4);
    } else {
        flow.fontSize = 11;
        flow.lineSpacing = 2;
        flow.padding = QMarginsF(0, 0, 0, 8);
    }
    return flow;
}
