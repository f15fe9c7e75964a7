/*
 * Produces office files for tests by letting LibreOffice convert a flat OpenDocument text, and
 * builds such a flat text from a heading and paragraphs. Everything LibreOffice reads or writes
 * lives in a temporary folder that is deleted on return; only the finished file is copied out.
 */
#include "support/office_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <stdexcept>

#include "support/document_test_support.h"

namespace OfficeSuite {

void save(const QByteArray& flatDocument, const QString& format, const QString& path) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("document.fodt"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(flatDocument) != flatDocument.size()) {
        throw std::runtime_error("could not write the flat document");
    }
    // Closing flushes the buffered bytes to disk, which has to happen before soffice reads the
    // file.
    file.close();
    // A profile of its own, so that runs side by side do not wait on each other's lock.
    const QString profile =
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString();
    const DocumentTestSupport::ToolRun run = DocumentTestSupport::run(
        QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + profile,
                                    QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                    format, QStringLiteral("--outdir"), folder.path(), source});
    if (run.exitCode != 0) {
        throw std::runtime_error("LibreOffice (soffice) could not save the document: " +
                                 run.err.toStdString());
    }
    // soffice names its output after the source, so "docx" gives document.docx; `format` must
    // therefore be a bare extension.
    const QString saved = folder.filePath(QStringLiteral("document.") + format);
    // QFile::copy refuses to overwrite, so an older file goes first. The copy also catches a run
    // that exits with 0 but leaves no output.
    QFile::remove(path);
    if (!QFile::copy(saved, path)) {
        throw std::runtime_error("LibreOffice saved no " + format.toStdString());
    }
}

QByteArray headingAndParagraphs(const QString& heading, const QStringList& paragraphs) {
    // Escaping keeps characters such as "&" and "<" in the text from breaking the XML.
    const auto escaped = [](const QString& text) { return text.toHtmlEscaped().toUtf8(); };
    QByteArray body = "<text:h text:outline-level=\"1\">" + escaped(heading) + "</text:h>\n";
    for (const QString& paragraph : paragraphs) {
        body += "<text:p>" + escaped(paragraph) + "</text:p>\n";
    }
    // The XML declaration must be the very first bytes, so the raw string opens directly with it.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
)" + body + "</office:text></office:body>\n</office:document>\n";
}

}  // namespace OfficeSuite
