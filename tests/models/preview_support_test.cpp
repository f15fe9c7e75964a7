/*
 * Checks what the in-app preview decides from a path alone, and how it turns a file's raw bytes
 * into text. The path tests cover the choice of preview kind, the label shown when there is none,
 * and the splitting of names with either kind of slash. The decoding tests cover the choice
 * between UTF-8 and Latin-1, including data that was cut off at a size limit.
 */
#include "models/preview_support.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

// Stays outside the unnamed namespace because GoogleTest finds PrintTo by looking in the namespace
// of the argument's type; inside it, failures would print a bare number.
void PrintTo(PreviewKind kind, std::ostream* out) {
    *out << name(kind).toStdString();
}

namespace {

struct KindCase {
    const char* path;
    PreviewKind kind;
    const char* label;  // for "No in-app preview for {label}"
};

// Lives beside KindCase for the same lookup reason, and names a failing row by its path.
void PrintTo(const KindCase& row, std::ostream* out) {
    *out << row.path;
}

class PreviewKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PreviewKinds, FollowTheFormatCatalogue) {
    EXPECT_EQ(PreviewSupport::previewKindFor(GetParam().path), GetParam().kind);
    EXPECT_EQ(PreviewSupport::unsupportedLabel(GetParam().path), QString(GetParam().label));
}

// Letter case does not matter: ".JPEG" and ".MD" match like their lower-case forms. The label is
// the extension in capitals and is checked for previewable files too. With no usable extension, as
// in ".hidden", "Makefile" or "trailing.", it falls back to "this format".
INSTANTIATE_TEST_SUITE_P(
    Paths, PreviewKinds,
    ::testing::Values(KindCase{"/out/photo.JPEG", PreviewKind::image, "JPEG"},
                      KindCase{"/out/scan.webp", PreviewKind::image, "WEBP"},
                      KindCase{"/out/report.pdf", PreviewKind::pdf, "PDF"},
                      KindCase{"/out/notes.txt", PreviewKind::text, "TXT"},
                      KindCase{"/out/README.MD", PreviewKind::text, "MD"},
                      KindCase{"/out/letter.docx", PreviewKind::unsupported, "DOCX"},
                      KindCase{"/out/clip.mp4", PreviewKind::unsupported, "MP4"},
                      KindCase{"/out/song.mp3", PreviewKind::unsupported, "MP3"},
                      KindCase{"/out/archive.zip", PreviewKind::unsupported, "ZIP"},
                      KindCase{"/out/.hidden", PreviewKind::unsupported, "this format"},
                      KindCase{"/out/Makefile", PreviewKind::unsupported, "this format"},
                      KindCase{"/out/trailing.", PreviewKind::unsupported, "this format"},
                      // A Windows path: the name is what follows the last backslash.
                      KindCase{"C:\\Users\\ann\\holiday.png", PreviewKind::image, "PNG"},
                      // The dot of a folder name is not the file's extension.
                      KindCase{"/out/v1.2/notes", PreviewKind::unsupported, "this format"}));

TEST(PreviewSupport, ExtensionAndNameComeFromTheLastSegment) {
    EXPECT_EQ(PreviewSupport::_extensionOf("/a/b/archive.tar.GZ"), QString("gz"));
    // The backslash ends the folder name even in a path without a drive, so the dot in "folder.d"
    // is not taken for an extension.
    EXPECT_EQ(PreviewSupport::_extensionOf("folder.d\\file"), QString());
    EXPECT_EQ(PreviewSupport::fileNameOf("/a/b\\c d.png"), QString("c d.png"));
    EXPECT_EQ(PreviewSupport::fileNameOf("plain.txt"), QString("plain.txt"));
}

// cut says whether the bytes are only the start of a longer file, which changes how an incomplete
// last character is treated.
struct TextCase {
    const char* title;
    QByteArray bytes;
    bool cut;
    QString text;
};

void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.title;
}

class TextDecoding : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextDecoding, GivesTheTextPeopleWrote) {
    EXPECT_EQ(PreviewSupport::decodeText(GetParam().bytes, GetParam().cut), GetParam().text);
}

// Bytes that are not valid UTF-8 are read as Latin-1 from start to end, never as a mixture, and a
// byte order mark is removed in both cases. In "cut latin1 stays latin1" the final E9 could be an
// unfinished UTF-8 character, but the earlier E9 is followed by a space and is invalid, so
// everything falls back and the last letter is kept. The literal with the mark and "caf" is in two
// parts because c, a and f are hex digits and would otherwise join the BF escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TextDecoding,
    ::testing::Values(
        TextCase{"plain utf8", QByteArray("caf\xC3\xA9 \xE2\x82\xAC"), false,
                 QString::fromUtf8("café €")},
        TextCase{"byte order mark skipped", QByteArray("\xEF\xBB\xBFHello"), false, "Hello"},
        TextCase{"latin1 when not utf8", QByteArray("na\xEFve caf\xE9"), false,
                 QString::fromUtf8("naïve café")},
        TextCase{"byte order mark then latin1",
                 QByteArray("\xEF\xBB\xBF"
                            "caf\xE9"),
                 false, QString::fromUtf8("café")},
        // A file that ends inside a character is malformed: Latin-1, as every other file.
        TextCase{"whole file ending mid character", QByteArray("ab\xE2\x82"), false,
                 QString::fromLatin1("ab\xE2\x82")},
        // The 256 KiB cut fell inside "€": the character is left out, the rest stays UTF-8.
        TextCase{"cut inside a character", QByteArray("caf\xC3\xA9 \xE2\x82"), true,
                 QString::fromUtf8("café ")},
        TextCase{"cut after a whole character", QByteArray("caf\xC3\xA9"), true,
                 QString::fromUtf8("café")},
        TextCase{"cut latin1 stays latin1", QByteArray("caf\xE9 ok \xE9"), true,
                 QString::fromLatin1("caf\xE9 ok \xE9")},
        TextCase{"empty", QByteArray(), false, QString()}));

}  // namespace
