// ferrowick-convert runs document jobs itself, linked without the picture and media engines,
// and hands every other job to ferrowick-convert-full.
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

bool namesLibvips(const QStringList& libraries) {
    return std::any_of(libraries.begin(), libraries.end(),
                       [](const QString& name) { return name.startsWith("libvips"); });
}

TEST(CliPrograms, TheCommandLineLoadsNoPictureLibraryAndTheFullOneDoes) {
    const QStringList front = neededLibraries(cliPath());
    ASSERT_FALSE(front.isEmpty()) << "readelf read the program";
    EXPECT_FALSE(namesLibvips(front)) << front.join(' ').toStdString();
    EXPECT_TRUE(namesLibvips(
        neededLibraries(QDir(FERROWICK_BINARY_DIR).filePath("ferrowick-convert-full"))));
}

// A copy of ferrowick-convert on its own still converts documents, and says plainly what is
// missing for a picture instead of failing somewhere inside.
TEST(CliPrograms, WithoutTheFullProgramDocumentsStillConvertAndPicturesSaySo) {
    TempFolder folder;
    const QString program = folder.filePath("ferrowick-convert");
    ASSERT_TRUE(QFile::copy(cliPath(), program));
    const QString notes = folder.write("notes.md", "# Shopping\n\nBread and milk.\n");
    const QString photo = ImageFixtures::makeTransparentPng(folder.filePath("photo.png"));

    QProcess document;
    document.setWorkingDirectory(folder.path());
    document.start(program, {"--to", "txt", "--output-dir", "out", notes});
    ASSERT_TRUE(document.waitForFinished(60000));
    EXPECT_EQ(document.exitCode(), 0) << document.readAllStandardError().toStdString();
    QFile text(folder.filePath("out/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("Bread and milk."));

    QProcess picture;
    picture.setWorkingDirectory(folder.path());
    picture.start(program, {"--to", "jpg", "--output-dir", "out", photo});
    ASSERT_TRUE(picture.waitForFinished(60000));
    EXPECT_EQ(picture.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(picture.readAllStandardError()),
              "ferrowick-convert: the converter for pictures, sound and video "
              "(ferrowick-convert-full) is missing; reinstall Ferrowick\n");
    EXPECT_FALSE(QFile::exists(folder.filePath("out/photo.jpg")));
}

}  // namespace
