/*
 * Checks the life of a single StagedOutput, which is written under a temporary name and moved to
 * its final name by commit(), or removed when it goes out of scope uncommitted. The last test
 * covers OutputNaming, which finds free names by counting upwards.
 */
#include "services/conversion/staged_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "services/conversion/output_naming.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList entries(const TempFolder& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(StagedOutput, WritesToAHiddenSiblingThatKeepsTheExtension) {
    TempFolder folder;
    StagedOutput output(folder.filePath("clip.mp4"));
    // For clip.mp4 the staged name begins with .clip. and ends with .mp4. Keeping the extension
    // matters because tools such as ffmpeg choose the format by it.
    EXPECT_TRUE(output.tempPath().startsWith(folder.filePath(".clip.")));
    EXPECT_TRUE(output.tempPath().endsWith(".mp4"));
    EXPECT_NE(output.tempPath(), output.finalPath());
}

TEST(StagedOutput, CommitMovesTheFinishedFileIntoPlace) {
    TempFolder folder;
    StagedOutput output(folder.filePath("song.mp3"));
    // The staged file is in the same folder, so writing its bare name there fills exactly
    // tempPath().
    folder.write(QFileInfo(output.tempPath()).fileName(), "audio");
    EXPECT_EQ(output.commit(), folder.filePath("song.mp3"));
    EXPECT_EQ(entries(folder), QStringList({"song.mp3"}));
    EXPECT_EQ(readAll(folder.filePath("song.mp3")), "audio");
}

TEST(StagedOutput, NeverReplacesAFileThatAppearedUnderTheFinalName) {
    TempFolder folder;
    StagedOutput output(folder.filePath("song.mp3"));
    folder.write(QFileInfo(output.tempPath()).fileName(), "new");
    // Appears after the StagedOutput was made, so the free name has to be settled at the commit
    // and not in the constructor.
    folder.write("song.mp3", "the user's own file");
    EXPECT_EQ(output.commit(), folder.filePath("song (1).mp3"));
    EXPECT_EQ(readAll(folder.filePath("song.mp3")), "the user's own file");
    EXPECT_EQ(readAll(folder.filePath("song (1).mp3")), "new");
}

TEST(StagedOutput, APartialFileIsRemovedWhenNotCommitted) {
    TempFolder folder;
    {
        StagedOutput output(folder.filePath("page.png"));
        folder.write(QFileInfo(output.tempPath()).fileName(), "half a picture");
    }
    EXPECT_TRUE(entries(folder).isEmpty());
}

TEST(StagedOutput, CommitWithoutAFileFails) {
    TempFolder folder;
    StagedOutput output(folder.filePath("nothing.txt"));
    // Nothing was written to tempPath(), so there is no file to move.
    EXPECT_THROW(output.commit(), ConversionException);
    EXPECT_TRUE(entries(folder).isEmpty());
}

TEST(OutputNaming, CountsUpToTheFirstFreeName) {
    TempFolder folder;
    EXPECT_EQ(OutputNaming::freePath(folder.path(), "photo", "jpg"), folder.filePath("photo.jpg"));
    folder.write("photo.jpg");
    folder.write("photo (1).jpg");
    // The plain name and (1) are both taken, so counting stops at (2).
    EXPECT_EQ(OutputNaming::freePath(folder.path(), "photo", "jpg"),
              folder.filePath("photo (2).jpg"));
    EXPECT_EQ(OutputNaming::firstFreePath(folder.path(), "photo", "jpg"),
              folder.filePath("photo (2).jpg"));
}

}  // namespace
