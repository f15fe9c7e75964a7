/*
 * Pins the format catalogue: which formats exist and in what order, how a typed extension is
 * reduced to a canonical id, and which outputs are offered for a given source. Lookups come in two
 * strengths, exact by id and forgiving by extension, and the tests keep them apart. Much of the
 * expected data is written out as full ordered lists, so adding, removing or moving a format means
 * updating these tables too. The last test covers the labels and hints shown for the same specs.
 */
#include "models/format_registry.h"

#include <gtest/gtest.h>

#include <QSet>

#include "models/format_spec_ui.h"
#include "support/qt_printers.h"

namespace {

// Turns plain literals into a QStringList so that the tables below compare directly with the
// registry's lists. Latin-1 is enough because the ids are ASCII.
QStringList ids(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* id : list) {
        result.append(QString::fromLatin1(id));
    }
    return result;
}

// The comparison is on order as well as content: eight image formats, five document formats, seven
// audio formats and three video formats, 23 in all. A spec without extensions fails with its id in
// the message.
TEST(FormatRegistry, CatalogueHoldsTheTwentyThreeFormatsInOrder) {
    QStringList order;
    for (const auto& spec : FormatRegistry::all()) {
        order.append(spec.id);
        EXPECT_FALSE(spec.extensions.isEmpty()) << spec.id.toStdString();
    }
    EXPECT_EQ(order, ids({"jpg", "png",  "webp", "heic",   "avif", "gif", "bmp", "tiff",
                          "pdf", "docx", "txt",  "pdfocr", "md",   "mp3", "wav", "m4a",
                          "aac", "flac", "ogg",  "opus",   "mp4",  "mov", "webm"}));

    // An id need not match its file extension: pdfocr is a separate output that is still written
    // as a .pdf with the ordinary PDF MIME type. The pointer is asserted first because spec
    // returns null for an unknown id.
    const FormatSpec* pdfocr = FormatRegistry::spec("pdfocr");
    ASSERT_NE(pdfocr, nullptr);
    EXPECT_EQ(pdfocr->label, "Searchable PDF");
    EXPECT_EQ(pdfocr->mimeType, "application/pdf");
    EXPECT_EQ(pdfocr->primaryExtension(), "pdf");
    EXPECT_EQ(FormatRegistry::spec("tiff")->primaryExtension(), "tiff");
    EXPECT_EQ(FormatRegistry::spec("mp4")->debugString(), "FormatSpec(mp4)");
}

struct CanonicalCase {
    const char* input;
    const char* canonical;
};

class CanonicalId : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalId, LowerCasesDropsTheFirstDotAndResolvesAliases) {
    EXPECT_EQ(FormatRegistry::canonicalId(GetParam().input), GetParam().canonical);
}

// ".JPEG" loses its dot, becomes "jpeg" and then resolves to "jpg". Only the first dot goes and
// the rest is kept, so "tar.gz" becomes "targz" rather than "gz". An id with no alias, such as
// "mkv", passes through even though the catalogue has no spec for it, and empty input stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, CanonicalId,
    ::testing::Values(CanonicalCase{".JPEG", "jpg"}, CanonicalCase{"Tif", "tiff"},
                      CanonicalCase{"tar.gz", "targz"}, CanonicalCase{"jpe", "jpg"},
                      CanonicalCase{"HEIF", "heic"}, CanonicalCase{"markdown", "md"},
                      CanonicalCase{"oga", "ogg"}, CanonicalCase{"m4v", "mp4"},
                      CanonicalCase{"mkv", "mkv"}, CanonicalCase{"", ""}));

TEST(FormatRegistry, KindForExtensionCoversTheInputTableOnly) {
    EXPECT_EQ(FormatRegistry::kindForExtension("M4V"), MediaKind::video);
    EXPECT_EQ(FormatRegistry::kindForExtension(".markdown"), MediaKind::document);
    EXPECT_EQ(FormatRegistry::kindForExtension("rtf"), MediaKind::document);
    EXPECT_EQ(FormatRegistry::kindForExtension("oga"), MediaKind::audio);
    EXPECT_EQ(FormatRegistry::kindForExtension("xlsx"), std::nullopt);
    // pdfocr is an output, never an input extension.
    EXPECT_EQ(FormatRegistry::kindForExtension("pdfocr"), std::nullopt);
}

// spec("jpeg") is null because the id is "jpg", while specForExtension first maps "markdown" to
// "md" and ".TIF" to "tiff". "doc" is null even through the forgiving lookup: it is accepted as
// input but has no spec, so callers must handle null for valid source files.
TEST(FormatRegistry, SpecLooksUpExactIdsWhileSpecForExtensionCanonicalises) {
    EXPECT_EQ(FormatRegistry::spec("jpeg"), nullptr);
    ASSERT_NE(FormatRegistry::specForExtension("markdown"), nullptr);
    EXPECT_EQ(FormatRegistry::specForExtension("markdown")->id, "md");
    EXPECT_EQ(FormatRegistry::specForExtension(".TIF")->id, "tiff");
    EXPECT_EQ(FormatRegistry::specForExtension("doc"), nullptr);
}

// Aliases such as "jpe" and "tif" and input-only formats such as "avi" and "rtf" are listed in
// their own right. The output-only "pdfocr" is absent.
TEST(FormatRegistry, AllInputExtensionsAreTheThirtyFiveSorted) {
    EXPECT_EQ(FormatRegistry::allInputExtensions(),
              ids({"aac",  "avi",  "avif", "bmp",  "doc", "docx", "flac", "flv",      "gif",
                   "heic", "heif", "jpe",  "jpeg", "jpg", "m4a",  "m4v",  "markdown", "md",
                   "mkv",  "mov",  "mp3",  "mp4",  "oga", "ogg",  "opus", "pdf",      "png",
                   "rtf",  "tif",  "tiff", "txt",  "wav", "webm", "webp", "wmv"}));
}

// One source type with the exact list of outputs expected for it; the order matters because the
// lists are compared element by element.
struct OfferedCase {
    MediaKind kind;
    const char* extension;
    QStringList outputs;
};

class OutputIdsFor : public ::testing::TestWithParam<OfferedCase> {};

TEST_P(OutputIdsFor, OffersTheRowWithWritableMediaFormatsFirst) {
    EXPECT_EQ(FormatRegistry::outputIdsFor(GetParam().kind, GetParam().extension),
              GetParam().outputs);
}

// For images, video and audio, the source's own canonical format moves to the front and the others
// keep their order: "tif" gives tiff, then jpg, png and so on. "mkv" has no spec, so its row stays
// as it is. Documents instead leave out their own format, so "markdown" offers pdf, txt and docx
// but not md. The last four rows use extensions outside the input table and get a shorter list
// chosen by kind alone.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputIdsFor,
    ::testing::Values(
        OfferedCase{MediaKind::image, "jpeg",
                    ids({"jpg", "png", "webp", "heic", "avif", "gif", "bmp", "tiff", "pdf", "txt",
                         "pdfocr"})},
        OfferedCase{MediaKind::image, "tif",
                    ids({"tiff", "jpg", "png", "webp", "heic", "avif", "gif", "bmp", "pdf", "txt",
                         "pdfocr"})},
        OfferedCase{MediaKind::image, "heic",
                    ids({"heic", "jpg", "png", "webp", "avif", "gif", "bmp", "tiff", "pdf", "txt",
                         "pdfocr"})},
        OfferedCase{
            MediaKind::video, "mkv",
            ids({"mp4", "mov", "webm", "gif", "mp3", "m4a", "wav", "aac", "flac", "ogg", "opus"})},
        OfferedCase{
            MediaKind::video, "webm",
            ids({"webm", "mp4", "mov", "gif", "mp3", "m4a", "wav", "aac", "flac", "ogg", "opus"})},
        OfferedCase{
            MediaKind::video, "mp4",
            ids({"mp4", "mov", "webm", "gif", "mp3", "m4a", "wav", "aac", "flac", "ogg", "opus"})},
        OfferedCase{MediaKind::audio, "oga",
                    ids({"ogg", "mp3", "wav", "m4a", "aac", "flac", "opus"})},
        OfferedCase{MediaKind::audio, "m4a",
                    ids({"m4a", "mp3", "wav", "aac", "flac", "ogg", "opus"})},
        OfferedCase{MediaKind::document, "pdf", ids({"jpg", "png", "txt", "md", "pdfocr"})},
        OfferedCase{MediaKind::document, "docx", ids({"pdf", "txt", "md"})},
        OfferedCase{MediaKind::document, "rtf", ids({"pdf", "txt", "md", "docx"})},
        OfferedCase{MediaKind::document, "markdown", ids({"pdf", "txt", "docx"})},
        OfferedCase{MediaKind::document, "txt", ids({"pdf", "md", "docx"})},
        OfferedCase{MediaKind::image, "qoi", ids({"jpg", "png", "webp", "pdf"})},
        OfferedCase{MediaKind::audio, "wma", ids({"mp3", "wav", "m4a", "flac"})},
        OfferedCase{MediaKind::document, "odt", ids({"pdf", "txt", "md"})},
        OfferedCase{MediaKind::video, "mpg", ids({"mp4", "mov", "webm"})}));

TEST(FormatSpecUi, ShortLabelsBadgesAndHints) {
    const FormatSpec& pdfocr = *FormatRegistry::spec("pdfocr");
    EXPECT_EQ(FormatSpecUi::badge(pdfocr), "PDFOCR");
    EXPECT_EQ(FormatSpecUi::shortLabel(pdfocr), "PDFOCR");
    EXPECT_EQ(FormatSpecUi::hint(pdfocr), "Scanned pages you can search and select");
    EXPECT_EQ(FormatSpecUi::shortLabel(*FormatRegistry::spec("jpg")), "JPG");
    EXPECT_EQ(FormatSpecUi::hint(*FormatRegistry::spec("webm")), "Open web video, VP9");
    EXPECT_EQ(FormatRegistry::usageHint("mkv"), "");
    // A format added to the catalogue without a hint fails here, whereas an id outside it, such as
    // "mkv" above, simply gives an empty hint.
    for (const auto& spec : FormatRegistry::all()) {
        EXPECT_FALSE(FormatSpecUi::hint(spec).isEmpty()) << spec.id.toStdString();
    }
}

}  // namespace
