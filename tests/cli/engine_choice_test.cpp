#include "cli/engine_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineChoice, OnlyDocumentJobsStayWithoutThePictureAndMediaEngines) {
    const struct {
        std::optional<PdfToolKind> tool;
        std::optional<QString> format;
        bool preset;
        QStringList files;
        bool documentEnginesSuffice;
    } cases[] = {
        {PdfToolKind::merge, {}, false, {"a.pdf", "b.pdf"}, true},
        {PdfToolKind::split, {}, false, {"a.pdf"}, true},
        {PdfToolKind::compress, {}, false, {"a.pdf"}, false},
        {{}, "txt", false, {"letter.doc", "notes.RTF", "report.docx", "plan.markdown"}, true},
        {{}, "pdf", false, {"readme.md", "plain.txt"}, true},
        {{}, "docx", false, {"old.rtf"}, true},
        {{}, "markdown", false, {"letter.doc"}, true},
        // PDF inputs are read by the PDF renderer; their pages as pictures and recognised
        // scans need libvips and Tesseract too.
        {{}, "txt", false, {"paper.pdf"}, false},
        {{}, "md", false, {"notes.txt", "paper.PDF"}, false},
        {{}, "png", false, {"paper.pdf"}, false},
        {{}, "jpeg", false, {"paper.pdf"}, false},
        {{}, "pdfocr", false, {"scan.pdf"}, false},
        // Pictures to PDF or to text (recognised) are picture jobs.
        {{}, "pdf", false, {"photo.jpg"}, false},
        {{}, "txt", false, {"notes.txt", "receipt.png"}, false},
        {{}, "mp3", false, {"song.wav"}, false},
        // Whatever a preset holds is read by the full program, and so is an unknown format.
        {{}, "txt", true, {"letter.doc"}, false},
        {{}, {}, true, {"letter.doc"}, false},
        {{}, "xyz", false, {"letter.doc"}, false},
        {{}, "txt", false, {"no-extension"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngineChoice::documentEnginesSuffice(c.tool, c.format, c.preset, c.files),
                  c.documentEnginesSuffice)
            << c.format.value_or("(none)").toStdString() << " " << c.files.join(' ').toStdString();
    }
}

TEST(EngineChoice, OnlyJobsThatTouchPicturesStartThePictureLibrary) {
    const struct {
        std::optional<PdfToolKind> tool;
        std::optional<QString> format;
        bool preset;
        QStringList files;
        bool picturesNeeded;
    } cases[] = {
        {PdfToolKind::merge, {}, false, {"a.pdf", "b.pdf"}, false},
        {PdfToolKind::split, {}, false, {"a.pdf"}, false},
        {PdfToolKind::compress, {}, false, {"a.pdf"}, true},
        // A PDF's text comes from the PDF renderer alone.
        {{}, "txt", false, {"paper.pdf"}, false},
        {{}, "md", false, {"notes.txt", "paper.PDF", "letter.doc"}, false},
        // Its pages as pictures and recognised scans are pictures.
        {{}, "png", false, {"paper.pdf"}, true},
        {{}, "pdfocr", false, {"scan.pdf"}, true},
        {{}, "txt", false, {"paper.pdf", "receipt.png"}, true},
        {{}, "pdf", false, {"photo.heic"}, true},
        {{}, "mp3", false, {"song.wav"}, true},
        // A preset or an unknown format may lead anywhere.
        {{}, "txt", true, {"paper.pdf"}, true},
        {{}, {}, true, {"paper.pdf"}, true},
        {{}, "xyz", false, {"paper.pdf"}, true},
        {{}, "txt", false, {"no-extension"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngineChoice::picturesNeeded(c.tool, c.format, c.preset, c.files),
                  c.picturesNeeded)
            << c.format.value_or("(none)").toStdString() << " " << c.files.join(' ').toStdString();
    }
}

}  // namespace
