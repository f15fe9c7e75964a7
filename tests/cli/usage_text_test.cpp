/*
 * Checks that the help text agrees with the format catalogue and names the log file. One test
 * compares the list word for word and then walks the catalogue itself.
 */
#include "cli/usage_text.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "models/format_registry.h"
#include "services/conversion/diagnostic_log.h"
#include "support/qt_printers.h"

namespace {

TEST(UsageText, ListsEveryFormatOfTheCatalogueWithItsOtherNames) {
    EXPECT_EQ(UsageText::formatList(),
              "  image     jpg (jpe, jpeg), png, webp, heic (heif), avif, gif, bmp, tiff (tif)\n"
              "  document  pdf, docx, txt, pdfocr, md (markdown)\n"
              "  audio     mp3, wav, m4a, aac, flac, ogg (oga), opus\n"
              "  video     mp4 (m4v), mov, webm");
    // Whatever the catalogue holds tomorrow is listed, and every name listed is accepted.
    const QStringList words =
        UsageText::formatList().split(QRegularExpression("[^a-z0-9]+"), Qt::SkipEmptyParts);
    // The split leaves bare lowercase words, so an id must appear as a whole word: "pdf" is not
    // satisfied by "pdfocr".
    for (const FormatSpec& format : FormatRegistry::all()) {
        EXPECT_TRUE(words.contains(format.id)) << format.id.toStdString();
        // Each alias must lead back to the format it is listed under.
        for (const QString& alias : FormatRegistry::aliasesOf(format.id)) {
            EXPECT_EQ(FormatRegistry::canonicalId(alias), format.id);
        }
    }
}

TEST(UsageText, TellsWhereTheDiagnosticsAreKept) {
    EXPECT_TRUE(UsageText::description().contains(DiagnosticLog::defaultFilePath()));
    EXPECT_TRUE(UsageText::description().contains(UsageText::formatList()));
}

}  // namespace
