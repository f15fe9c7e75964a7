/*
 * Checks the last step of a conversion. FinishedOutput::commit moves a staged file to its final
 * name, measures it and reports full progress; write does the same for bytes in memory. The
 * fixture records the progress reports, so a test can show that a refused or cancelled job
 * reported nothing.
 */
#include "services/conversion/finished_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

// Hidden files are listed too, because a staged file has a name that starts with a dot and would
// otherwise be left behind unnoticed.
QStringList entries(const TempFolder& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class FinishedOutputTest : public ::testing::Test {
protected:
    TempFolder folder;
    QList<std::optional<double>> reports;

    ConversionRequest request(const QString& name) {
        ConversionRequest made;
        made.outputPath = folder.filePath(name);
        // The callback holds a pointer to the fixture, so a request must not be used after the
        // test ends.
        made.onProgress = [this](std::optional<double> fraction) { reports.append(fraction); };
        return made;
    }

    // Returns void because ASSERT_TRUE needs that. The file is closed on return, so its bytes are
    // on disk before commit measures them.
    static void fill(const StagedOutput& output, const QByteArray& bytes) {
        QFile file(output.tempPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(FinishedOutputTest, ACommittedFileIsInPlaceMeasuredAndReported) {
    const ConversionRequest job = request("song.mp3");
    StagedOutput output(job.outputPath);
    fill(output, "twelve bytes");
    const ConversionResult result = FinishedOutput::commit(output, job, {"A note."});
    // The 12 is the size in bytes of the text written above.
    EXPECT_EQ(result, (ConversionResult{{folder.filePath("song.mp3")}, 12, {"A note."}}));
    EXPECT_EQ(entries(folder), QStringList{"song.mp3"});
    EXPECT_EQ(reports, (QList<std::optional<double>>{1.0}));
}

TEST_F(FinishedOutputTest, AnEmptyEngineOutputIsRefusedAndRemoved) {
    // The first case leaves the failure at its defaults and expects the general text. The second
    // shows that a hint is added on a line of its own.
    const struct {
        FinishedOutput::EmptyFileFailure failure;
        QString expected;
    } cases[] = {
        {{}, "The conversion produced an empty file."},
        {{.message = "The image encoder produced an empty file.",
          .hint = QString("The source file may be damaged.")},
         "The image encoder produced an empty file.\nThe source file may be damaged."},
    };
    for (const auto& c : cases) {
        const ConversionRequest job = request("empty.png");
        try {
            // Lives inside the try block, so it is destroyed, and its file removed, before the
            // folder is listed below.
            StagedOutput output(job.outputPath);
            fill(output, "");
            FinishedOutput::commit(output, job, {}, c.failure);
            ADD_FAILURE() << "no exception";
        } catch (const ConversionException& error) {
            EXPECT_EQ(error.displayMessage(), c.expected);
        }
        EXPECT_EQ(entries(folder), QStringList());
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FinishedOutputTest, ACancellationThatCameWhileTheFileWasMadeKeepsNothing) {
    ConversionRequest job = request("late.webm");
    // The token is cancelled before the commit, so even a complete file has to be dropped.
    job.cancelToken.cancel();
    {
        StagedOutput output(job.outputPath);
        fill(output, "a whole file");
        EXPECT_THROW(FinishedOutput::commit(output, job), ConversionCancelledException);
    }
    ConversionRequest text = request("late.txt");
    text.cancelToken.cancel();
    EXPECT_THROW(FinishedOutput::write("text", text), ConversionCancelledException);
    EXPECT_EQ(entries(folder), QStringList());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FinishedOutputTest, WrittenBytesNeverReplaceAFileAndMayBeEmpty) {
    folder.write("notes.txt", "the user's own notes");
    // Empty bytes are accepted here with a size of 0, while commit refuses an empty staged file.
    // The name is taken, so the result gets the next free one.
    const ConversionResult result = FinishedOutput::write("", request("notes.txt"));
    EXPECT_EQ(result, (ConversionResult{{folder.filePath("notes (1).txt")}, 0, {}}));
    EXPECT_EQ(entries(folder), QStringList({"notes (1).txt", "notes.txt"}));
    EXPECT_EQ(reports, (QList<std::optional<double>>{1.0}));
}

}  // namespace
