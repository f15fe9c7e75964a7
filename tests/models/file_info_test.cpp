/*
 * Checks how a path on disk becomes a FileInfo value and what can be read from it: name parts,
 * media kind, size text, JSON, equality and hash. The disk tests write into a TempFolder, pass the
 * path to FileInfo::tryFromPath and assert that a value came back before dereferencing it. The
 * JSON test builds its value by hand, so its result does not depend on the disk.
 */
#include "models/file_info.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

TEST(FileInfo, DescribesAFileWithDotsInItsName) {
    TempFolder folder;
    const QString path = folder.write("Holiday.Photo.JPG", QByteArray(1536, 'x'));
    const auto info = FileInfo::tryFromPath(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->path, path);
    EXPECT_EQ(info->name, "Holiday.Photo.JPG");
    EXPECT_EQ(info->extension, "jpg");
    EXPECT_EQ(info->baseName(), "Holiday.Photo");
    EXPECT_EQ(info->kind, MediaKind::image);
    EXPECT_EQ(info->formatId(), "jpg");
    EXPECT_EQ(info->formatLabel(), "JPEG");
    EXPECT_EQ(info->sizeBytes, 1536);
    // 1536 / 1024 = 1.5, so a KB here is 1024 bytes.
    EXPECT_EQ(info->formattedSize(), "1.5 KB");
    EXPECT_EQ(info->debugString(), "FileInfo(Holiday.Photo.JPG, image, 1.5 KB)");
    EXPECT_EQ(info->lastModified, QFileInfo(path).lastModified());
}

TEST(FileInfo, ReadOnlyFormatsHaveNoSpecButALabel) {
    TempFolder folder;
    const auto info = FileInfo::tryFromPath(folder.write("notes.RTF"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, MediaKind::document);
    EXPECT_EQ(info->formatSpec(), nullptr);
    EXPECT_EQ(info->formatLabel(), "RTF");
    EXPECT_EQ(info->outputFormatIds(), QStringList({"pdf", "txt", "md", "docx"}));
}

TEST(FileInfo, RefusesWhatIsNotASupportedRegularFile) {
    TempFolder folder;
    // In order: only a leading dot, nothing after the dot, no dot, an unsupported extension, a
    // folder whose name looks like an image, and a path where nothing was written.
    const QString refused[] = {
        folder.write(".jpg"),        folder.write("photo."),         folder.write("README"),
        folder.write("archive.zip"), folder.makeFolder("album.png"), folder.filePath("missing.jpg"),
    };
    for (const QString& path : refused) {
        EXPECT_FALSE(FileInfo::tryFromPath(path)) << path.toStdString();
    }
}

TEST(FileInfo, EqualityFollowsPathAndSize) {
    TempFolder folder;
    const QString path = folder.write("clip.mp4", "small");
    const auto before = FileInfo::tryFromPath(path);
    // The same path grows from 5 to 22 bytes, while before still holds what was read earlier.
    folder.write("clip.mp4", "a good deal larger now");
    const auto after = FileInfo::tryFromPath(path);
    ASSERT_TRUE(before && after);
    EXPECT_NE(*before, *after);
    EXPECT_NE(qHash(*before), qHash(*after));
    EXPECT_EQ(*after, *FileInfo::tryFromPath(path));
    EXPECT_EQ(qHash(*after), qHash(*FileInfo::tryFromPath(path)));
}

TEST(FileInfo, JsonFormListsItsKeysFromPathToLastModified) {
    FileInfo info{"/music/song.flac",
                  "song.flac",
                  2048,
                  "flac",
                  MediaKind::audio,
                  QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678))};
    // Comparing dumped text rather than parsed objects makes key order and the milliseconds part
    // of the contract.
    EXPECT_EQ(
        info.toJson().dump(),
        R"({"path":"/music/song.flac","name":"song.flac","sizeBytes":2048,"extension":"flac",)"
        R"("kind":"audio","lastModified":"2026-01-02T03:04:05.678"})");
}

}  // namespace
