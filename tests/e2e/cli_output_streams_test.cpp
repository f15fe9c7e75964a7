// What ferrowick-convert writes where: results on standard output, problems with a file on
// standard error, diagnostics for a bug report in a log file, and on a terminal a live line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "support/cli_runner.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// The log of the programs this test starts (they inherit its scratch home).
QString diagnosticLog() {
    return qEnvironmentVariable("XDG_STATE_HOME") + "/Ferrowick/diagnostics.log";
}

QString logContents() {
    QFile file(diagnosticLog());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(CliOutputStreams, StackTracesGoToTheLogAndToStandardErrorOnlyWhenAskedFor) {
    TempFolder folder;
    folder.write("broken.pdf", "%PDF-1.4\nnot really");
    const QString out = folder.makeFolder("out");
    QFile::remove(diagnosticLog());
    const QRegularExpression frame("^#0  ", QRegularExpression::MultilineOption);

    const CliRun quiet =
        runCli({"--to", "pdfocr", "--output-dir", out, "broken.pdf"}, folder.path());
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.out, "Conversion failed\n");
    EXPECT_EQ(
        quiet.err,
        "broken.pdf: This PDF could not be opened for recognition.\n"
        "broken.pdf is damaged; open it in a PDF viewer and save a new copy, then try again.\n");
    const QString logged = logContents();
    EXPECT_TRUE(logged.startsWith("OCR could not open broken.pdf: ")) << logged.toStdString();
    EXPECT_TRUE(logged.contains(frame)) << logged.toStdString();

    const CliRun verbose =
        runCli({"--to", "pdfocr", "--output-dir", out, "--verbose", "broken.pdf"}, folder.path());
    EXPECT_EQ(verbose.exitCode, 1);
    EXPECT_EQ(verbose.out, "Conversion failed\n");
    EXPECT_TRUE(verbose.err.startsWith("OCR could not open ")) << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.contains(frame)) << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.endsWith(
        "broken.pdf: This PDF could not be opened for recognition.\n"
        "broken.pdf is damaged; open it in a PDF viewer and save a new copy, then try again.\n"))
        << verbose.err.toStdString();
    // The log keeps both runs' entries.
    EXPECT_EQ(logContents().count("OCR could not open "), 2);
}

TEST(CliOutputStreams, VerboseShowsEachEngineCommandAsItStarts) {
    TempFolder folder;
    MediaClips::makeAudio(folder.filePath("a.wav"), 1.0);
    const QString out = folder.makeFolder("out");
    const CliRun run =
        runCli({"--to", "mp3", "--output-dir", out, "--verbose", "a.wav"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QRegularExpression("^Ferrowick: running ffmpeg -hide_banner -y -nostdin -progress "
                           "pipe:1 -nostats -protocol_whitelist file -i file:\\S+/a\\.wav -vn "
                           "-c:a libmp3lame .* file:\\S+\\.part\\.mp3$",
                           QRegularExpression::MultilineOption)))
        << run.err.toStdString();
    EXPECT_EQ(run.out, "a.wav → " + QDir(out).filePath("a.mp3") + "\nAll 1 converted\n");
}

TEST(CliOutputStreams, OnATerminalTheLiveLineShowsWhichFileOfHowManyAndTheBatchsBar) {
    TempFolder folder;
    MediaClips::makeAudio(folder.filePath("a.wav"), 1.0);
    MediaClips::makeAudio(folder.filePath("b.wav"), 1.0);
    const QString out = folder.makeFolder("out");

    const CliRun run =
        runCliOnTerminal({"--to", "mp3", "--output-dir", out, "a.wav", "b.wav"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The first file starts with nothing of the batch done, the second with half of it.
    EXPECT_TRUE(run.err.contains("[1/2] [--------------------]  a.wav  0%"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QRegularExpression("\\[2/2\\] \\[#{10}-{10}\\]  b\\.wav  ")))
        << run.err.toStdString();
    // Results stay on standard output, which is no terminal and gets no live line.
    EXPECT_EQ(run.out, QString("a.wav → %1\nb.wav → %2\nAll 2 converted\n")
                           .arg(QDir(out).filePath("a.mp3"), QDir(out).filePath("b.mp3")));
}

}  // namespace
