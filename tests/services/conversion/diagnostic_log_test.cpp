/*
 * Checks where DiagnosticLog sends its entries and how it keeps its file within a limit. The route
 * is shared by the whole process, so the fixture resets it after each test. Tests that look at the
 * standard streams start capturing before they write and fetch the captured text before comparing.
 */
#include "services/conversion/diagnostic_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing file and an empty one look the
// same here.
QString contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Routes the process-wide log for one test and puts the default back afterwards.
class DiagnosticLogTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, which must stay declared above it. The state folder inside does not exist
    // yet; the log has to create it.
    QString file = folder.filePath("state/Ferrowick/diagnostics.log");

    // Runs after a failed assertion as well, so a broken test does not leave its route to the next
    // one.
    void TearDown() override { DiagnosticLog::route({}); }
};

TEST_F(DiagnosticLogTest, EntriesGoWhereTheyAreRouted) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    DiagnosticLog::route({.standardOutput = false, .standardError = true, .file = file});
    DiagnosticLog::write("Ferrowick: ffmpeg failed (exit 1)");
    DiagnosticLog::writeFailure("OCR could not open /tmp/scan.pdf: damaged");
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());

    EXPECT_EQ(out, "");
    // The folder of the file is made on the way.
    const QString logged = contentsOf(file);
    EXPECT_EQ(logged, err);
    const QStringList lines = logged.split('\n');
    // Guards the indexing below. Two messages and two stack frames are the least that is expected.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "Ferrowick: ffmpeg failed (exit 1)");
    EXPECT_EQ(lines[1], "OCR could not open /tmp/scan.pdf: damaged");
    // Then the stack, from the code that handled the failure on.
    EXPECT_TRUE(lines[2].startsWith("#0  ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("#1  ")) << lines[3].toStdString();
    EXPECT_TRUE(logged.endsWith('\n'));
}

TEST_F(DiagnosticLogTest, ByDefaultEntriesGoToStandardOutputOnly) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    DiagnosticLog::write("an entry");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "an entry\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DiagnosticLogTest, TracesOnlyWhenAskedFor) {
    // Traces are not switched on in this route, so the first trace is dropped and not kept for
    // later.
    DiagnosticLog::route({.standardOutput = false, .file = file});
    DiagnosticLog::trace("Ferrowick: running ffmpeg -i a");
    DiagnosticLog::route({.standardOutput = false, .file = file, .traces = true});
    DiagnosticLog::trace("Ferrowick: running ffmpeg -i b");
    EXPECT_EQ(contentsOf(file), "Ferrowick: running ffmpeg -i b\n");
}

TEST_F(DiagnosticLogTest, AFullFileMakesWayForANewOneAndOneOlderFileIsKept) {
    DiagnosticLog::route({.standardOutput = false, .file = file, .fileLimit = 100});
    // Each entry takes about 70 bytes: a file holds two before it has passed the limit.
    const QString line(60, QLatin1Char('a'));
    for (const char* word : {"first", "second", "third", "fourth", "fifth"}) {
        // The parentheses are needed: a char pointer cannot be added to a string literal, so the
        // QString has to be formed first.
        DiagnosticLog::write(word + (" " + line));
    }
    // The first two entries take 67 and 68 bytes, 135 together and past 100, so the third starts a
    // new file. Third and fourth fill that one the same way, and the fifth moves it to .1,
    // replacing the file with the first two.
    EXPECT_EQ(contentsOf(file), "fifth " + line + "\n");
    EXPECT_EQ(contentsOf(file + ".1"), "third " + line + "\nfourth " + line + "\n");
    EXPECT_FALSE(QFileInfo::exists(file + ".2"));
}

TEST_F(DiagnosticLogTest, TheFileLivesInTheUsersStateFolder) {
    // The environment belongs to the process, so the value is saved here and set again at the end.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(DiagnosticLog::defaultFilePath(), "/somewhere/state/Ferrowick/diagnostics.log");
    qputenv("XDG_STATE_HOME", "relative/state");  // not absolute: ignored, as XDG says
    EXPECT_EQ(DiagnosticLog::defaultFilePath(),
              QDir::homePath() + "/.local/state/Ferrowick/diagnostics.log");
    qputenv("XDG_STATE_HOME", saved);
}

}  // namespace
