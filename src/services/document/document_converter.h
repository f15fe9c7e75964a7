#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "services/conversion/converter.h"
#include "services/document/document_block.h"
#include "services/document/document_content.h"
#include "services/pdf/page_render_process.h"
#include "services/pdf/pdf_writer.h"

class OcrRoute;

// Converts between Word (DOCX; DOC and RTF as inputs), Markdown, plain text and PDF through
// the block model, so only text and coarse structure survive. DOC, RTF, Markdown and text are
// read, and text and Markdown written, by `TextDocumentConverter`'s functions. PDF inputs take one
// of three other routes: page images (JPEG/PNG), text extraction (txt/md), or a searchable PDF
// through the text recognition seam.
//
// Blocking code for the conversion worker; every output goes through StagedOutput.
class DocumentConverter : public Converter {
public:
    // `ocr` serves PDF to "pdfocr"; without it that route fails as unavailable. Not owned:
    // the service registry keeps it alive for as long as the converter. `renderLimits` bound
    // the time a PDF may take to open and each page to render for the page-image export.
    explicit DocumentConverter(OcrRoute* ocr = nullptr, PageRenderLimits renderLimits = {});
    ~DocumentConverter() override;

    // Word, RTF, Markdown and text only: PDF inputs are refused. For a program linked without
    // the PDF renderer and the picture library that PDF inputs need.
    static std::unique_ptr<DocumentConverter> withoutPdfInputs();

    MediaKind kind() const override;
    ConversionResult convert(const ConversionRequest& request) override;

private:
    explicit DocumentConverter(std::unique_ptr<Converter> pdfInputs);

    DocumentContent _readContent(const ConversionRequest& request, const QString& inputId) const;
    ConversionResult _writeBlocks(const ConversionRequest& request,
                                  const QList<DocumentBlock>& blocks) const;
    ConversionResult _blocksToPdf(const ConversionRequest& request,
                                  const QList<DocumentBlock>& blocks) const;
    ConversionResult _blocksToDocx(const ConversionRequest& request,
                                   const QList<DocumentBlock>& blocks) const;
    static PdfWriter::FlowBlock _widgetFor(const DocumentBlock& block);

    // The routes of PDF inputs; none in a program that refuses them.
    std::unique_ptr<Converter> pdfInputs_;
};
