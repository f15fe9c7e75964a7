/*
 * Turns text-like documents into txt or md and passes the other requests to a second converter. A
 * request handled here is read into memory, sorted by the kind found for its bytes, parsed into
 * blocks, and written in the requested format. Handover can happen twice: at once, judging by the
 * formats alone, or after reading, when the content turns out to be docx. What the readers dropped
 * travels with the blocks and ends up as warnings on the result.
 */
#include "services/document/text_document_converter.h"

#include <QFileInfo>

#include "models/format_registry.h"
#include "services/conversion/finished_output.h"
#include "services/document/document_blocks.h"
#include "services/document/document_files.h"
#include "services/document/document_text_decoder.h"
#include "services/document/legacy_doc_reader.h"
#include "services/document/rtf_reader.h"
#include "services/document/word_file_kind.h"
#include "utils/conversion_exception.h"

// Takes ownership of the second converter; convert calls it without a null check, so it must be
// set before any request is handed over.
TextDocumentConverter::TextDocumentConverter(std::unique_ptr<Converter> others)
    : others_(std::move(others)) {}

MediaKind TextDocumentConverter::kind() const {
    return MediaKind::document;
}

ConversionResult TextDocumentConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    const QString in = FormatRegistry::canonicalId(request.input.extension);
    const QString& out = request.outputFormatId;
    const bool textOutput = out == QLatin1StringView("txt") || out == QLatin1StringView("md");
    // A PDF is handed over even for txt or md output, before this class touches the file.
    if (in == QLatin1StringView("pdf") || !textOutput) {
        return others_->convert(request);
    }
    assertReadable(request.input.path);
    request.report(std::nullopt);
    const std::optional<DocumentContent> content = readFile(request.input.path, in);
    // No content means docx; the second converter gets the unchanged request and reads the file
    // itself.
    if (!content) {
        return others_->convert(request);
    }
    request.checkCancelled();
    // Only txt and md get this far, so write always returns a value to dereference.
    ConversionResult result = FinishedOutput::write(*write(content->blocks, out), request, {});
    result.warnings.append(droppedContentNotes(*content));
    return result;
}

// Tests only that the path is an existing file, so a directory fails too; permissions are not
// checked.
void TextDocumentConverter::assertReadable(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        throw UnreadableInputException(QStringLiteral("The source file is no longer there."));
    }
}

std::optional<DocumentContent> TextDocumentConverter::readFile(const QString& path,
                                                               const QString& inputId) {
    // The file's bytes go before the output is made, which can then take their place.
    const QByteArray bytes = DocumentFiles::readAll(path);
    return read(bytes, WordFileKind::of(bytes, inputId), inputId);
}

std::optional<DocumentContent> TextDocumentConverter::read(const QByteArray& bytes,
                                                           const QString& kind,
                                                           const QString& inputId) {
    // The kind is tested before the input id, so an rtf kind picks the RTF reader whatever the
    // extension says.
    if (kind == QLatin1StringView("docx")) {
        return std::nullopt;
    }
    if (kind == QLatin1StringView("doc")) {
        return LegacyDocReader::read(bytes);
    }
    if (kind == QLatin1StringView("rtf")) {
        return RtfReader::read(bytes);
    }
    if (inputId == QLatin1StringView("md")) {
        return DocumentContent{DocumentBlocks::fromMarkdown(DocumentTextDecoder::decode(bytes))};
    }
    if (inputId == QLatin1StringView("txt")) {
        return DocumentContent{DocumentBlocks::fromPlainText(DocumentTextDecoder::decode(bytes))};
    }
    // An id without a spec is shown in upper case: "abc" gives "ABC files are not supported yet."
    const FormatSpec* spec = FormatRegistry::spec(inputId);
    throw UnreadableInputException(QStringLiteral("%1 files are not supported yet.")
                                       .arg(spec ? spec->label : inputId.toUpper()));
}

std::optional<QByteArray> TextDocumentConverter::write(const QList<DocumentBlock>& blocks,
                                                       const QString& outputId) {
    if (outputId == QLatin1StringView("txt")) {
        return DocumentBlocks::toPlainTextUtf8(blocks);
    }
    if (outputId == QLatin1StringView("md")) {
        return DocumentBlocks::toMarkdown(blocks).toUtf8();
    }
    return std::nullopt;
}

// Zero pictures adds no note, so a document that lost nothing yields an empty list.
QStringList TextDocumentConverter::droppedContentNotes(const DocumentContent& content) {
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
