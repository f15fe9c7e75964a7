#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "services/conversion/converter.h"
#include "services/document/document_block.h"
#include "services/document/document_content.h"

// Word 97–2003, RTF, Markdown and plain text to plain text and Markdown: the document jobs
// that need no engine beyond libgsf. The document converter reads and writes these formats
// through the functions below; the quick command line runs this converter on its own and
// passes every other document job (DOCX in or out, PDF in or out) to `others`, so that it
// loads those engines only when a job needs them.
//
// Blocking code for the conversion worker; every output goes through StagedOutput.
class TextDocumentConverter final : public Converter {
public:
    explicit TextDocumentConverter(std::unique_ptr<Converter> others);

    MediaKind kind() const override;
    ConversionResult convert(const ConversionRequest& request) override;

    // Raises "The source file is no longer there." when `path` is not a file.
    static void assertReadable(const QString& path);
    // The blocks of a Word 97–2003, RTF, Markdown or text file, by its kind as `WordFileKind`
    // tells it (`inputId` when the content does not say); none for DOCX, which needs its own
    // reader. Raises for a file it cannot read and for other formats.
    static std::optional<DocumentContent> read(const QByteArray& bytes, const QString& kind,
                                               const QString& inputId);
    // The same for the file at `path`, which raises when it cannot be read.
    static std::optional<DocumentContent> readFile(const QString& path, const QString& inputId);
    // The UTF-8 bytes of a .txt or .md output; none for other outputs.
    static std::optional<QByteArray> write(const QList<DocumentBlock>& blocks,
                                           const QString& outputId);
    // One note for each kind of content the block model left out.
    static QStringList droppedContentNotes(const DocumentContent& content);

private:
    std::unique_ptr<Converter> others_;
};
