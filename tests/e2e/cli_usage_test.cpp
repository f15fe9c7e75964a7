// ferrowick-convert's own rules, before any engine runs: usage errors, the draft's notices
// and the exit codes.
#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// Checks what the converter prints and returns when it refuses a command line, and when it is only
// asked for help or its version. The input files are created by name without any content being
// given, because these runs are meant to end before a conversion starts. A refusal shows as exit
// code 2 with its reason on standard error, while requested information exits with 0 and goes to
// standard output.
TEST(CliUsage, UnsupportedInputsAreNoticedAndExitTwo) {
    TempFolder folder;
    folder.write("notes.zip");
    const CliRun run = runCli({"--to", "png", "missing.jpg", "notes.zip"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    // The file that does not exist and the one of an unsupported type are counted together in one
    // notice: 1 + 1 = 2.
    EXPECT_TRUE(run.err.contains("2 unsupported files ignored.\n")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(CliUsage, MistakesGetOneLineAndExitTwo) {
    TempFolder folder;
    const QString photo = folder.write("photo.jpg");
    const QString song = folder.write("song.mp3");
    // The output folder row asks for "sub" beneath a regular file, which cannot be created
    // whatever rights the tester has. In the last row the song comes first and sets the type of
    // the batch, so the photo is the file left out and the error that follows is about MP3.
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"--to", "xyz", photo}, "ferrowick-convert: unknown output format \"xyz\"\n"},
        {{photo}, "ferrowick-convert: choose an output format with --to FORMAT or --preset ID\n"},
        {{"--to", "png"}, "ferrowick-convert: no files given\n"},
        {{"--preset", "builtin.nope", photo},
         "ferrowick-convert: unknown preset \"builtin.nope\"\n"},
        {{"--frobnicate", photo}, "ferrowick-convert: Unknown option 'frobnicate'.\n"},
        {{"--to", "mp4", song},
         "ferrowick-convert: MP3 files cannot be converted to MP4 (H.264) "
         "(offered: mp3, wav, m4a, aac, flac, ogg, opus)\n"},
        {{"--to", "mp3", "--options", "{\"kind\":\"image\"}", song},
         "ferrowick-convert: --options holds image options, but this batch uses audio options\n"},
        {{"--to", "mp3", "--options", "{oops", song},
         "ferrowick-convert: --options is not a valid option record: "},
        // Typed records are read strictly: a slip is a mistake, not a default.
        {{"--to", "png", "--options", "{\"quality\":70}", photo},
         "ferrowick-convert: --options is not a valid option record: \"kind\" is missing: use "
         "one of image, document, audio, video\n"},
        {{"--to", "png", "--options", "{\"kind\":\"image\",\"resizeMode\":\"Percent\"}", photo},
         "ferrowick-convert: --options is not a valid option record: unknown resizeMode "
         "\"Percent\": use one of none, dimensions, percent\n"},
        {{"--to", "png", "--options", "{\"kind\":\"image\",\"percent\":-10}", photo},
         "ferrowick-convert: --options is not a valid option record: percent must be greater "
         "than 0\n"},
        {{"--to", "mp3", "--output-dir", folder.write("a-file") + "/sub", song},
         "ferrowick-convert: cannot write to the folder"},
        // The draft's notice only speaks up when a file was left out.
        {{"--to", "mp4", song, photo},
         "1 file dropped. 1 file ignored: a batch can only contain one type of file.\n"
         "ferrowick-convert: MP3 files cannot be converted to MP4 (H.264) "},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        // A row ending in a line break fixes its whole last line; one that stops earlier, as after
        // "cannot write to the folder", leaves the rest open.
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.error))) << run.err.toStdString();
    }
}

TEST(CliUsage, HelpAndVersion) {
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The number is spelled out, so raising the program's version means changing this line too.
    EXPECT_EQ(version.out, "Ferrowick 1.4.3\n");
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--output-dir <DIR>"));
    EXPECT_TRUE(help.out.contains("--verbose"));
    EXPECT_TRUE(help.out.contains("130 interrupted with Ctrl+C"));
    // Matching from the indent to the line break fixes the full list and its order; a new document
    // format has to be added here.
    EXPECT_TRUE(help.out.contains("  document  pdf, docx, txt, pdfocr, md (markdown)\n"));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    // --help-all is a way of asking for help too, not a mistake.
    const CliRun helpAll = runCli({"--help-all"});
    EXPECT_EQ(helpAll.exitCode, 0) << helpAll.err.toStdString();
    // Both options must print the very same text.
    EXPECT_EQ(helpAll.out, help.out);
}

}  // namespace
