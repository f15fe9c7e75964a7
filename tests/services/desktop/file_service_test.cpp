/*
 * Checks FileService: choosing output paths, sorting picked files, saving copies and clearing the
 * temporary folder. The fixture shares one CannedDialogs with the service, so a test sets the
 * answer of the next dialog and afterwards reads what the dialog was asked. A rule that runs
 * through the tests is that an existing file is replaced only where the user agreed to it;
 * otherwise the name is counted up.
 */
#include "services/desktop/file_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "models/format_registry.h"
#include "support/canned_dialogs.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

// The result is dereferenced directly, so the path must be one that tryFromPath accepts.
FileInfo infoOf(const QString& path) {
    return *FileInfo::tryFromPath(path);
}

const FormatSpec& spec(const char* id) {
    return *FormatRegistry::spec(id);
}

// The folder that the service is expected to fall back to, inside the user's documents folder.
QString appFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath("Ferrowick");
}

class FileServiceTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::shared_ptr<CannedDialogs> dialogs = std::make_shared<CannedDialogs>();
    FileService files{dialogs};
};

TEST_F(FileServiceTest, OutputsNeverTakeAnExistingName) {
    const FileInfo report = infoOf(folder.write("report.final.docx"));
    folder.write("report.final.pdf");
    // Just the last extension is dropped: report.final.docx becomes report.final, and as
    // report.final.pdf exists, (1) is added.
    EXPECT_EQ(
        files.buildOutputPath(std::nullopt, report, OutputLocation::alongsideSource, spec("pdf")),
        folder.filePath("report.final (1).pdf"));

    const FileInfo photo = infoOf(folder.write("photo.png"));
    folder.write("photo.jpg");
    folder.write("photo (1).jpg");
    EXPECT_EQ(
        files.buildOutputPath(std::nullopt, photo, OutputLocation::alongsideSource, spec("jpg")),
        folder.filePath("photo (2).jpg"));

    const FileInfo scan = infoOf(folder.write("Scan.JPG"));
    // The base name keeps its capital letter, and the new extension takes the place of JPG.
    EXPECT_EQ(
        files.buildOutputPath(std::nullopt, scan, OutputLocation::alongsideSource, spec("png")),
        folder.filePath("Scan.png"));
    // The label goes between the base name and the extension. The format id pdfocr is not the
    // extension; such files end in pdf.
    EXPECT_EQ(files.buildNumberedOutputPath(std::nullopt, scan, "1-3",
                                            OutputLocation::alongsideSource, spec("pdfocr")),
              folder.filePath("Scan 1-3.pdf"));
}

TEST_F(FileServiceTest, UnusableFoldersFallBackToTheApplicationFolder) {
    const FileInfo song = infoOf(folder.write("song.wav"));
    const QString gone = folder.filePath("deleted-since");
    // A chosen folder that no longer exists and an empty choice end in the same place as asking
    // for the application folder outright.
    EXPECT_EQ(files.buildOutputPath(gone, song, OutputLocation::custom, spec("mp3")),
              QDir(appFolder()).filePath("song.mp3"));
    EXPECT_EQ(files.buildOutputPath(QString(), song, OutputLocation::custom, spec("mp3")),
              QDir(appFolder()).filePath("song.mp3"));
    EXPECT_EQ(files.buildOutputPath(std::nullopt, song, OutputLocation::appFolder, spec("mp3")),
              QDir(appFolder()).filePath("song.mp3"));
    const QString chosen = folder.makeFolder("chosen");
    EXPECT_EQ(files.buildOutputPath(chosen, song, OutputLocation::custom, spec("mp3")),
              QDir(chosen).filePath("song.mp3"));
    // Asking for a path is enough to have the folder created; no output has been written at this
    // point.
    EXPECT_TRUE(QDir(appFolder()).exists());
}

TEST_F(FileServiceTest, ReadOnlySourceFolderFallsBackToo) {
    // Permission bits do not stop root, so the folder would stay writable and the fallback would
    // not happen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root can write into read-only folders";
    }
    const QString locked = folder.makeFolder("locked");
    const FileInfo song = infoOf(folder.write("locked/song.wav"));
    // Without the write bit the folder can still be entered and read, so the source stays usable
    // while new files are refused.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(
        files.buildOutputPath(std::nullopt, song, OutputLocation::alongsideSource, spec("mp3")),
        QDir(appFolder()).filePath("song.mp3"));
    // The write bit is needed again to delete the song inside. The check above is an EXPECT, so
    // this line is reached even when it fails.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileServiceTest, WriteProbeLeavesNothingBehind) {
    EXPECT_TRUE(FileService::isWritable(folder.path()));
    EXPECT_FALSE(FileService::isWritable(folder.filePath("missing")));
    // Hidden entries are listed because the probe file has a name that starts with a dot.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(FileServiceTest, AProbeLeftByAKilledRunDoesNotMakeTheFolderReadOnly) {
    // The probe's own name is already taken. Were an existing file treated as a failed probe, one
    // interrupted run would block the folder from then on.
    folder.write(".ferrowick_write_test");
    EXPECT_TRUE(FileService::isWritable(folder.path()));
}

TEST_F(FileServiceTest, AssertReadableNamesAMissingInput) {
    const FileInfo clip = infoOf(folder.write("clip.mp4"));
    EXPECT_NO_THROW(files.assertReadable(clip));
    // The details were read while the file existed, as happens when a picked file disappears
    // before its conversion starts.
    QFile::remove(clip.path);
    try {
        files.assertReadable(clip);
        FAIL();
    } catch (const UnreadableInputException& error) {
        EXPECT_EQ(error.displayMessage(),
                  "Could not find \"clip.mp4\".\nIt may have been moved, renamed or deleted.");
    }
}

TEST_F(FileServiceTest, InfoForPathsSortsAcceptedFromUnsupported) {
    // c.png is a folder: an accepted extension is not enough, it has to be a file. Both lists keep
    // the order of the input.
    const PickResult result =
        files.infoForPaths({folder.write("a.jpg"), folder.write("b.zip"),
                            folder.makeFolder("c.png"), folder.write("d.mp3")});
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files[0].name, "a.jpg");
    EXPECT_EQ(result.files[1].name, "d.mp3");
    EXPECT_EQ(result.unsupportedNames, QStringList({"b.zip", "c.png"}));
    EXPECT_FALSE(result.isEmpty());
    EXPECT_TRUE(files.infoForPaths({}).isEmpty());
}

TEST_F(FileServiceTest, PickFilesAsksWithTheFilterAndHandlesCancel) {
    // The dialog has no answer set yet, which stands for the user cancelling. The title, filter
    // and multiple choice checked below are therefore the defaults.
    EXPECT_TRUE(files.pickFiles().isEmpty());
    EXPECT_EQ(dialogs->lastTitle, "Select files to convert");
    EXPECT_EQ(dialogs->lastExtensions, FormatRegistry::allInputExtensions());
    EXPECT_TRUE(dialogs->lastAllowMultiple);

    dialogs->nextFiles = QStringList{folder.write("x.pdf")};
    EXPECT_EQ(files.pickFiles(false, QStringList{"pdf"}).files.size(), 1u);
    EXPECT_EQ(dialogs->lastExtensions, QStringList({"pdf"}));
    EXPECT_FALSE(dialogs->lastAllowMultiple);

    EXPECT_TRUE(FileService().pickFiles().isEmpty());  // no dialogs at all: the command line
}

TEST_F(FileServiceTest, SaveCopyAsAppendsTheExtensionWhenTypedWithout) {
    const QString output = folder.write("out.webp", "picture");
    // Typed without an extension, so the one of the output file, webp, is added.
    dialogs->nextSaveName = folder.filePath("holiday");
    EXPECT_EQ(files.saveCopyAs(output), folder.filePath("holiday.webp"));
    EXPECT_EQ(dialogs->lastTitle, "Save converted file");
    EXPECT_EQ(dialogs->lastSuggestedName, "out.webp");
    QFile copy(folder.filePath("holiday.webp"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "picture");

    // No name means the dialog was cancelled, and no copy is made.
    dialogs->nextSaveName.reset();
    EXPECT_EQ(files.saveCopyAs(output), std::nullopt);
}

TEST_F(FileServiceTest, SaveCopyAsNeverReplacesAFileTheDialogDidNotAskAbout) {
    const QString output = folder.write("out.webp", "picture");
    const QString earlier = folder.write("holiday.webp", "last year's picture");
    // Typed without an extension: the dialog asked about "holiday", not "holiday.webp".
    dialogs->nextSaveName = folder.filePath("holiday");
    EXPECT_EQ(files.saveCopyAs(output), folder.filePath("holiday (1).webp"));
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "last year's picture");

    // Chosen with its extension, the dialog confirmed the replacement.
    dialogs->nextSaveName = earlier;
    EXPECT_EQ(files.saveCopyAs(output), earlier);
    // The handle has been read to its end and may still refer to the file that was replaced, so it
    // is opened again by name.
    kept.close();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "picture");
}

TEST_F(FileServiceTest, AFailedCopyLeavesTheFileItWasToReplace) {
    const QString existing = folder.write("report.pdf", "the user's report");
    // Two ways to fail: first the source is missing, then the target's folder is.
    EXPECT_FALSE(FileService::copyReplacing(folder.filePath("gone.pdf"), existing));
    EXPECT_FALSE(FileService::copyReplacing(folder.write("new.pdf", "new"),
                                            folder.filePath("no-such-folder/report.pdf")));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's report");
    // The two files are report.pdf and new.pdf. Hidden files are counted, so a partial copy left
    // behind would make it three.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(FileServiceTest, CopyIntoDirectoryFindsFreeNames) {
    const QString target = folder.makeFolder("target");
    folder.write("target/Photo.JPG");
    const QString source = folder.write("Photo.JPG", "new");
    const QString plain = folder.write("notes", "text");
    folder.write("target/notes");
    // Photo.JPG is taken, so the copy becomes Photo (1).jpg, with the extension in lower case. A
    // name without an extension gets the number at its end and no dot.
    EXPECT_EQ(
        files.copyIntoDirectory({source, plain}, target),
        QStringList({QDir(target).filePath("Photo (1).jpg"), QDir(target).filePath("notes (1)")}));
}

TEST_F(FileServiceTest, TempFolderIsEmptiedButKept) {
    const QString temp = files.tempDirectory();
    QFile(QDir(temp).filePath("left.png")).open(QIODevice::WriteOnly);
    QDir(temp).mkpath("nested/deeper");
    const QString outside = folder.write("keep.txt");
    // A link to a file elsewhere: clearing must remove the link itself and not follow it, which
    // the last check confirms.
    QFile::link(outside, QDir(temp).filePath("link-to-outside"));
    files.clearTempDirectory();
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_TRUE(
        QDir(temp)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty());
    EXPECT_TRUE(QFile::exists(outside));
}

}  // namespace
