// ferrowick-convert runs document jobs itself, linked without the picture and media engines
// and loading the document engines only when a job needs them, and hands every other job to
// ferrowick-convert-full.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>

#include "support/cli_runner.h"
#include "support/image_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// The shared libraries a program names as its own dependencies.
QStringList neededLibraries(const QString& program) {
    QProcess readelf;
    readelf.start("readelf", {"--dynamic", program});
    readelf.waitForFinished();
    QStringList needed;
    for (const QString& line : QString::fromUtf8(readelf.readAllStandardOutput()).split('\n')) {
        if (line.contains("(NEEDED)")) {
            needed << line.section('[', 1).section(']', 0, 0);
        }
    }
    return needed;
}

bool namesLibrary(const QStringList& libraries, const QString& prefix) {
    return std::any_of(libraries.begin(), libraries.end(),
                       [&](const QString& name) { return name.startsWith(prefix); });
}

TEST(CliPrograms, TheQuickProgramLoadsNeitherThePictureLibraryNorTheDocumentEngines) {
    const QStringList front = neededLibraries(cliPath());
    ASSERT_FALSE(front.isEmpty()) << "readelf read the program";
    const QDir build(FERROWICK_BINARY_DIR);
    const QStringList full = neededLibraries(build.filePath("ferrowick-convert-full"));
    const QStringList documents = neededLibraries(build.filePath("ferrowick-document-engines.so"));
    const QStringList pdfTools = neededLibraries(build.filePath("ferrowick-pdf-tools.so"));
    const struct {
        const char* library;
        bool inDocuments;
        bool inPdfTools;
    } cases[] = {
        {"libvips", false, false}, {"libqpdf", false, true},       {"libzip", true, false},
        {"libhpdf", true, false},  {"libfontconfig", true, false}, {"libpugixml", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_FALSE(namesLibrary(front, c.library)) << front.join(' ').toStdString();
        EXPECT_TRUE(namesLibrary(full, c.library));
        EXPECT_EQ(namesLibrary(documents, c.library), c.inDocuments)
            << documents.join(' ').toStdString();
        EXPECT_EQ(namesLibrary(pdfTools, c.library), c.inPdfTools)
            << pdfTools.join(' ').toStdString();
    }
    EXPECT_TRUE(namesLibrary(front, "libgsf")) << "Word 97 documents are read by the quick program";
}

// What a copy of ferrowick-convert on its own says for each job.
struct AloneRun {
    int exitCode;
    QString error;
};

// A copy of ferrowick-convert on its own still converts documents to text, and says plainly
// what is missing for a picture or a PDF instead of failing somewhere inside.
TEST(CliPrograms, AloneTheQuickProgramStillMakesTextAndSaysWhatElseIsMissing) {
    TempFolder folder;
    const QString program = folder.filePath("ferrowick-convert");
    ASSERT_TRUE(QFile::copy(cliPath(), program));
    const QString notes = folder.write("notes.md", "# Shopping\n\nBread and milk.\n");
    const QString photo = ImageFixtures::makeTransparentPng(folder.filePath("photo.png"));
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return AloneRun{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };

    const AloneRun text = run({"--to", "txt", "--output-dir", "out", notes});
    EXPECT_EQ(text.exitCode, 0) << text.error.toStdString();
    QFile written(folder.filePath("out/notes.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Bread and milk."));

    const AloneRun picture = run({"--to", "jpg", "--output-dir", "out", photo});
    EXPECT_EQ(picture.exitCode, 1);
    EXPECT_EQ(picture.error,
              "ferrowick-convert: the converter for pictures, sound and video "
              "(ferrowick-convert-full) is missing; reinstall Ferrowick\n");

    const AloneRun pdf = run({"--to", "pdf", "--output-dir", "out", notes});
    EXPECT_EQ(pdf.exitCode, 1);
    EXPECT_TRUE(
        pdf.error.contains("This part of Ferrowick is missing from the installation.\n"
                           "Reinstall Ferrowick, then try again."))
        << pdf.error.toStdString();
    EXPECT_EQ(QDir(folder.filePath("out")).entryList(QDir::Files), QStringList{"notes.txt"});
}

}  // namespace
