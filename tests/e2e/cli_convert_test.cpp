// Real conversions through the real ferrowick-convert binary: outputs, names that never
// replace a file, failures with their reasons, history entries, presets, options and Ctrl+C.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>

#include "services/stores/history_service.h"
#include "support/cli_runner.h"
#include "support/event_wait.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// A file that cannot be opened reads as empty. processesMentioning() relies on this when a process
// ends between the listing and the read.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The history the programs of this test process share (they inherit its scratch home).
std::vector<HistoryEntry> recordedHistory() {
    // The store is loaded anew on each call, so entries written by a finished program are seen.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Ferrowick";
    return HistoryService(PreferencesStore(config)).load();
}

TEST(CliConvert, ConvertsABatchWithoutReplacingAnything) {
    TempFolder folder;
    MediaClips::makeAudio(folder.filePath("a.wav"), 1.5);
    MediaClips::makeAudio(folder.filePath("b.wav"), 1.0);
    const QString out = folder.makeFolder("out");
    // This takes the name the first output would get, so the conversion has to move on to "a
    // (1).mp3".
    folder.write("out/a.mp3", "the user's own file");

    // Other tests in this process add to the same history, so only the growth is compared.
    const auto before = recordedHistory().size();
    const CliRun run =
        runCli({"--to", "mp3", "--output-dir", "out", "a.wav", "b.wav"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");  // every file was taken: nothing to say about them
    EXPECT_EQ(run.out, QString("a.wav → %1\nb.wav → %2\nAll 2 converted\n")
                           .arg(QDir(out).filePath("a (1).mp3"), QDir(out).filePath("b.mp3")));
    EXPECT_EQ(contentsOf(folder.filePath("out/a.mp3")), "the user's own file");
    EXPECT_EQ(MediaClips::folderEntries(out), QStringList({"a (1).mp3", "a.mp3", "b.mp3"}));
    const auto converted = MediaClips::probe(QDir(out).filePath("a (1).mp3"));
    // Stops here when the output cannot be probed, since the lines below dereference the result.
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->audioCodec, "mp3");
    // MP3 stores sound in fixed-size frames and pads the ends, so the length is only close to the
    // source.
    EXPECT_NEAR(converted->duration, 1.5, 0.1);

    const auto history = recordedHistory();
    ASSERT_EQ(history.size(), before + 2);
    // The newest entry comes first, and b.wav was the last file converted.
    EXPECT_EQ(history[0].inputName, "b.wav");
    EXPECT_EQ(history[0].formatTransition(), "WAV → MP3");
    EXPECT_EQ(history[0].outcome, HistoryOutcome::success);
}

TEST(CliConvert, AFailedFileIsReportedWithItsReasonAndExitsOne) {
    TempFolder folder;
    MediaClips::makeAudio(folder.filePath("good.wav"), 1.0);
    // A run of one repeated letter is no audio, whatever the extension says, so the engine has to
    // refuse it.
    folder.write("broken.mp3", QByteArray(4096, 'z'));
    const QString out = folder.makeFolder("out");
    const CliRun run =
        runCli({"--to", "flac", "--output-dir", out, "good.wav", "broken.mp3"}, folder.path());
    // One failure is enough for exit code 1, even though good.wav was converted.
    EXPECT_EQ(run.exitCode, 1);
    // The engine's reason names the file by its path, never by the URL we hand the engine.
    EXPECT_TRUE(
        run.err.contains(QString("broken.mp3: %1: Invalid").arg(folder.filePath("broken.mp3"))))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("1 converted, 1 failed\n")) << run.out.toStdString();
    // The failed file must leave neither an output nor a partial one.
    EXPECT_EQ(MediaClips::folderEntries(out), QStringList({"good.flac"}));
    // broken.mp3 was given last, so its entry is the newest.
    EXPECT_EQ(recordedHistory()[0].outcome, HistoryOutcome::failed);
}

TEST(CliConvert, PresetsAndOptionRecordsShapeTheOutput) {
    TempFolder folder;
    // The source has 48000 samples per second, so the 22050 expected further down can only come
    // from the options record.
    MediaClips::makeAudio(folder.filePath("song.wav"), 1.0, 48000);
    const QString out = folder.makeFolder("out");

    // No --to is given: the preset alone must choose FLAC, which the probe of song.flac confirms.
    const CliRun lossless = runCli(
        {"--preset", "builtin.audio.lossless", "--output-dir", out, "song.wav"}, folder.path());
    EXPECT_EQ(lossless.exitCode, 0) << lossless.err.toStdString();
    EXPECT_EQ(MediaClips::probe(QDir(out).filePath("song.flac"))->audioCodec, "flac");

    const CliRun small =
        runCli({"--to", "m4a", "--options", R"({"kind":"audio","preset":"low","sampleRate":22050})",
                "--output-dir", out, "song.wav"},
               folder.path());
    EXPECT_EQ(small.exitCode, 0) << small.err.toStdString();
    const auto m4a = MediaClips::probe(QDir(out).filePath("song.m4a"));
    ASSERT_TRUE(m4a);
    EXPECT_EQ(m4a->sampleRate, 22050);
    EXPECT_EQ(m4a->audioCodec, "aac");
}

TEST(CliConvert, DocumentsConvertToo) {
    TempFolder folder;
    folder.write("notes.md", "# Shopping\n\n- apples\n- pears\n");
    const QString out = folder.makeFolder("out");
    const CliRun run = runCli({"--to", "docx", "--output-dir", out, "notes.md"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("notes.docx")));
}

TEST(CliConvert, CtrlCStopsTheRunningFileAndLeavesNothing) {
    TempFolder folder;
    MediaClips::VideoClip clip;
    // A minute of video at this size keeps the encoder busy long enough for the signal to arrive
    // before it finishes.
    clip.seconds = 60;
    clip.width = 640;
    clip.height = 360;
    const QString input = MediaClips::makeVideo(folder.filePath("long.mp4"), clip);
    const QString out = folder.makeFolder("out");

    QProcess cli;
    cli.setWorkingDirectory(folder.path());
    cli.start(cliPath(), {"--to", "webm", "--output-dir", out, input});
    ASSERT_TRUE(cli.waitForStarted());
    // Wait until the engine is writing, so the interrupt lands in the middle of the encode.
    ASSERT_TRUE(
        processEventsUntil([&] { return !MediaClips::folderEntries(out).isEmpty(); }, 60000));
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(20000));
    // 130 is the shell convention for a program ended by Ctrl+C: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(cli.exitCode(), 130);
    // The cancelled file counts neither as converted nor as failed, which gives the same headline
    // as an empty batch.
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardOutput()).endsWith("Nothing was converted\n"));
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).contains("long.mp4: cancelled"));
    EXPECT_TRUE(MediaClips::folderEntries(out).isEmpty());
}

// The processes (of any parent) whose command line mentions `text`.
int processesMentioning(const QString& text) {
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        // In /proc the directories with numeric names are the processes; the others, such as
        // "sys", are skipped.
        entry.toInt(&isPid);
        if (!isPid) {
            continue;
        }
        // Arguments are separated by zero bytes here, not spaces, so `text` should lie within a
        // single argument, as a folder path does.
        const QByteArray commandLine = contentsOf(proc.filePath(entry + "/cmdline"));
        if (QString::fromLocal8Bit(commandLine).contains(text)) {
            ++count;
        }
    }
    return count;
}

bool isStaged(const QString& name) {
    // Both marks are required: a leading dot alone would also match other hidden files.
    return name.startsWith('.') && name.contains(".part");
}

// Starts a long WebM encode into `out` and returns once the engine is writing.
void startLongEncode(QProcess& cli, const TempFolder& folder, const QString& out) {
    MediaClips::VideoClip clip;
    clip.seconds = 60;
    clip.width = 640;
    clip.height = 360;
    const QString input = MediaClips::makeVideo(folder.filePath("long.mp4"), clip);
    cli.setWorkingDirectory(folder.path());
    cli.start(cliPath(), {"--to", "webm", "--output-dir", out, input});
    // An ASSERT returns from this function only and needs it to return void. The process therefore
    // belongs to the caller, who passes it in and signals it afterwards.
    ASSERT_TRUE(cli.waitForStarted());
    // Waits for the staged output itself: the folder's write probe comes and goes before it.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            // The list is kept in a variable because begin and end must come from the same object.
            const QStringList entries = MediaClips::folderEntries(out);
            return std::any_of(entries.begin(), entries.end(), isStaged);
        },
        60000));
}

TEST(CliConvert, TerminatedOrHungUpStopsLikeCtrlCAndTheEngineGoesToo) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        // Adds the signal number to a failure message, which would otherwise not tell the two
        // rounds apart.
        SCOPED_TRACE(signal);
        // A new folder for each signal gives each round its own path to search for among the
        // processes and an output folder that starts empty.
        TempFolder folder;
        const QString out = folder.makeFolder("out");
        QProcess cli;
        startLongEncode(cli, folder, out);
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        ASSERT_TRUE(cli.waitForFinished(20000));
        // Both signals give the code of Ctrl+C, not 143 or 129, which 128 plus their own numbers
        // would be.
        EXPECT_EQ(cli.exitCode(), 130);
        // The engine is a separate process and may end a moment after the program, so the count is
        // polled for up to ten seconds.
        EXPECT_TRUE(processEventsUntil([&] { return processesMentioning(out) == 0; }, 10000));
        EXPECT_TRUE(MediaClips::folderEntries(out).isEmpty());
    }
}

TEST(CliConvert, AKilledRunsStagedFileIsRemovedByTheNextRun) {
    TempFolder folder;
    const QString out = folder.makeFolder("out");
    QProcess cli;
    startLongEncode(cli, folder, out);
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the program gets no chance to remove its staged file.
    ASSERT_TRUE(cli.waitForFinished(20000));
    // The engine dies with its parent instead of finishing the encode on its own.
    EXPECT_TRUE(processEventsUntil([&] { return processesMentioning(out) == 0; }, 10000));
    // Confirms that the leftover exists; without it the last check would pass even if nothing were
    // cleaned up.
    const QStringList left = MediaClips::folderEntries(out);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(isStaged(left[0])) << left[0].toStdString();

    // The next run has another input and another format, so the cleanup cannot depend on repeating
    // the same job.
    MediaClips::makeAudio(folder.filePath("tone.wav"), 1.0);
    const CliRun again = runCli({"--to", "mp3", "--output-dir", out, "tone.wav"}, folder.path());
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Comparing the whole listing proves both that the new output is there and that the old staged
    // file is gone.
    EXPECT_EQ(MediaClips::folderEntries(out), QStringList{"tone.mp3"});
}

}  // namespace
