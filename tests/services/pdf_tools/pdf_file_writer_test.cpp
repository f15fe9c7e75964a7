/*
 * Sends small generated documents through the writer and checks the result on disk: each packing
 * must give a copy that still has its pages and text, and a cancelled token must make the write
 * throw without leaving any content.
 */
#include "services/pdf_tools/pdf_file_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDF.hh>

#include "support/pdf_fixtures.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

// Warnings are silenced before the file is processed, since parsing is what would raise them.
std::unique_ptr<QPDF> open(const QString& path) {
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(true);
    document->processFile(QFile::encodeName(path).constData());
    return document;
}

TEST(PdfFileWriter, WritesAFileQpdfReadsBack) {
    TempFolder folder;
    const QString source = folder.filePath("source.pdf");
    PdfFixtures::writeTextPdf(source, {"One", "Two"});
    for (const auto packing : {PdfFileWriter::Packing::preserve, PdfFileWriter::Packing::tight}) {
        const QString target = folder.filePath(QStringLiteral("copy %1.pdf").arg(int(packing)));
        PdfFileWriter(CancelToken()).write(*open(source), target, packing);
        EXPECT_EQ(PdfFixtures::pageCount(target), 2);
        EXPECT_EQ(PdfFixtures::pageText(target, 2), "Two");
    }
}

TEST(PdfFileWriter, ACancelledRunRefusesToWriteAByte) {
    TempFolder folder;
    const QString source = folder.filePath("source.pdf");
    PdfFixtures::writeTextPdf(source, {"One"});
    CancelToken token;
    token.cancel();
    const QString target = folder.filePath("copy.pdf");
    EXPECT_THROW(PdfFileWriter(token).write(*open(source), target, PdfFileWriter::Packing::tight),
                 ConversionCancelledException);
    // A missing file and an empty one both report size 0, so either outcome passes.
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

}  // namespace
