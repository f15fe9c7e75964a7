/*
 * Routes a conversion by the canonical id of the input's extension. PDF inputs go whole to the
 * inner converter and are not turned into blocks here. Other inputs are read into blocks by
 * _readContent, and _writeBlocks then picks a writer by output format alone, so a new reader needs
 * no change in the writers. Notes about content the blocks could not hold come last, after the
 * writer's own warnings.
 */
#include "services/document/document_converter.h"

#include "models/format_registry.h"
#include "services/conversion/finished_output.h"
#include "services/document/document_files.h"
#include "services/document/docx_reader.h"
#include "services/document/docx_writer.h"
#include "services/document/missing_glyphs.h"
#include "services/document/text_document_converter.h"
#include "services/document/word_file_kind.h"
#include "utils/conversion_exception.h"

DocumentConverter::DocumentConverter(std::unique_ptr<Converter> pdfInputs)
    : pdfInputs_(std::move(pdfInputs)) {}

DocumentConverter::~DocumentConverter() = default;

std::unique_ptr<DocumentConverter> DocumentConverter::withoutPdfInputs() {
    // The typed empty pointer selects the private constructor; a bare nullptr would choose the
    // public one that takes an OcrRoute.
    return std::unique_ptr<DocumentConverter>(new DocumentConverter(std::unique_ptr<Converter>()));
}

MediaKind DocumentConverter::kind() const {
    return MediaKind::document;
}

ConversionResult DocumentConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    TextDocumentConverter::assertReadable(request.input.path);
    const QString in = FormatRegistry::canonicalId(request.input.extension);

    if (in == QLatin1StringView("pdf")) {
        if (!pdfInputs_) {
            throw UnsupportedFormatException(
                QStringLiteral("PDF files cannot be converted by this program."));
        }
        return pdfInputs_->convert(request);
    }

    const DocumentContent content = _readContent(request, in);
    // Checked again between reading and writing, so that a cancel made during the read takes
    // effect before output is built.
    request.checkCancelled();
    ConversionResult result = _writeBlocks(request, content.blocks);
    result.warnings.append(TextDocumentConverter::droppedContentNotes(content));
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
    // No value means the format is not one written here, and control falls through to the error
    // below.
    if (const std::optional<QByteArray> text = TextDocumentConverter::write(blocks, out)) {
        request.report(std::nullopt);
        return FinishedOutput::write(*text, request, {});
    }
    throw ConversionException(
        QStringLiteral("Documents cannot be converted to %1.").arg(request.outputSpec().label));
}

DocumentContent DocumentConverter::_readContent(const ConversionRequest& request,
                                                const QString& inputId) const {
    request.report(std::nullopt);
    const QByteArray bytes = DocumentFiles::readAll(request.input.path);
    // The kind is judged from the bytes together with the extension. Input not taken here goes to
    // DocxReader, which raises DocumentFormatError when the bytes are not a ZIP archive.
    if (std::optional<DocumentContent> content =
            TextDocumentConverter::read(bytes, WordFileKind::of(bytes, inputId), inputId)) {
        return std::move(*content);
    }
    return DocxReader::read(bytes);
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
    // This warning goes with every DOCX output, even when the input was plain text.
    return FinishedOutput::write(
        DocxWriter::write(blocks), request,
        {QStringLiteral("Created as a text-only document: layout, images and tables are not "
                        "reproduced.")});
}

PdfWriter::FlowBlock DocumentConverter::_widgetFor(const DocumentBlock& block) {
    PdfWriter::FlowBlock flow;
    flow.text = block.text;
    // Tested before the list flag, so a block that is both gets heading type and no bullet.
    if (block.isHeading()) {
        const int level = *block.headingLevel;
        flow.bold = true;
        // Levels 4 and above share 13.5: DocxReader returns 9 for the style Heading9, and it ends
        // up there.
        flow.fontSize = level == 0   ? 26
                        : level == 1 ? 20
                        : level == 2 ? 17
                        : level == 3 ? 15
                                     : 13.5;
        // Margins run left, top, right, bottom: a heading gets 14 above and 6 below, a title
        // nothing above.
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
