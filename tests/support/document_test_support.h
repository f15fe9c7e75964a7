#pragma once

// Fixtures and checks shared by the document tests: ZIP packages built with libzip, the
// command-line PDF tools of poppler, and readable printing of blocks.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <ostream>

#include "services/document/document_block.h"

namespace DocumentTestSupport {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with arguments and waits for it; exit code -1 when it could not start.
ToolRun run(const QString& program, const QStringList& arguments);

// A ZIP archive of the named entries, Deflate-compressed, built with libzip.
QByteArray zipArchive(const QList<QPair<QString, QByteArray>>& entries);

// The bytes of one entry of a ZIP archive (empty when missing).
QByteArray zipEntry(const QByteArray& archive, const QString& name);

// The entry names of a ZIP archive, in archive order.
QStringList zipEntryNames(const QByteArray& archive);

// The bytes compressed as a zlib stream (RFC 1950), as PDF writers compress streams.
QByteArray zlib(const QByteArray& bytes);

// `count` zero bytes compressed as a zlib stream (RFC 1950), made in chunks so that no
// buffer of that size is ever held: the payload of decompression-bomb fixtures.
QByteArray zlibOfZeros(qint64 count);

// 257 MiB of zeros as a zlib stream, made once per test program.
const QByteArray& zlibBomb();

// A one-entry ZIP archive written by hand around raw Deflate data, whose headers claim
// `declaredSize` bytes: libzip must not be trusted to stop there.
QByteArray handMadeZip(const QByteArray& name, const QByteArray& rawDeflate, quint32 declaredSize);

// The text of a whole PDF as pdftotext reads it (pages separated by form feeds).
QString pdfText(const QString& path);

// "Pages:", "Page size:" … values from pdfinfo.
QString pdfInfoValue(const QString& path, const QString& key);

// A PDF written by hand from its objects ("<< … >>" or "<< … >>\nstream\n…\nendstream"),
// numbered from 1; object 1 is the catalog. With `brokenCrossReferences` every offset in the
// cross-reference table and after "startxref" is wrong, as in files damaged in transit, so
// readers must rebuild the table by scanning the file.
QByteArray handWrittenPdf(const QList<QByteArray>& objects, bool brokenCrossReferences);

// A content stream object of the given drawing operators.
QByteArray streamObject(const QByteArray& content, const QByteArray& dictionaryEntries = {});

// A PDF of three pages with broken cross-references: an ordinary 200 × 100 pt page, a page
// without a media box, a page with a zero media box.
QByteArray pdfWithDamagedPages();

// A PDF whose page 2 PDFium works on without end: form XObjects nested 40 deep, each drawing
// the next twice. Page 1 is ordinary.
QByteArray pdfWithANeverEndingPage();

// The command names of the running child processes of process `pid`.
QStringList childProcesses(qint64 pid);

}  // namespace DocumentTestSupport

inline void PrintTo(const DocumentBlock& block, std::ostream* out) {
    *out << block.debugString().toStdString();
}
