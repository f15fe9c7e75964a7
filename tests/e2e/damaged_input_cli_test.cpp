// Files cut off half-way, as an interrupted download or copy leaves them, through the real
// ferrowick-convert: every one fails with a message saying what is wrong, and nothing is
// written. Decoders often read such files "successfully" and fill in the rest with grey or
// silence, so these guard against a damaged source being reported as converted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/cli_runner.h"
#include "support/image_fixtures.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using namespace ImageFixtures;

// Keeps the first half of a file's bytes, in place.
QString cutInHalf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.resize(file.size() / 2));
    return path;
}

struct DamagedCase {
    const char* name;     // the input's file name
    const char* output;   // the output format asked for
    const char* message;  // the failure's message as the user reads it
};

QString makeIntact(const TempFolder& folder, const QString& name) {
    const QString path = folder.filePath(name);
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == "jpg") {
        return saveJpeg(photo(400, 300), path);
    }
    if (suffix == "heic") {
        return saveHeif(photo(400, 300), path);
    }
    if (suffix == "png" || suffix == "webp") {
        return saveWithVips(photo(400, 300), path);
    }
    if (suffix == "mp4") {
        // The index ("moov") first, as phones and web exports write it: the cut file still
        // announces the full length and the engine decodes its first half without an error.
        EXPECT_TRUE(MediaClips::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                                           "-f", "lavfi", "-i", "sine=sample_rate=44100", "-t", "5",
                                           "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                                           "-movflags", "+faststart", path}));
        return path;
    }
    return MediaClips::makeAudio(path, 5);
}

TEST(DamagedInputCli, AFileCutInHalfFailsWithItsCauseAndLeavesNothing) {
    const DamagedCase cases[] = {
        {"photo.jpg", "png", "This picture is damaged: it ends early."},
        {"screen.png", "jpg", "This picture is damaged: it ends early."},
        {"sticker.webp", "png", "This image could not be decoded."},
        {"phone.heic", "jpg", "This picture is damaged: it ends early."},
        {"clip.mp4", "mov",
         "The source ends early or is damaged: only 0:02 of its 0:05 could "
         "be converted."},
        {"song.mp3", "wav",
         "The source ends early or is damaged: only 0:02 of its 0:05 could "
         "be converted."},
    };
    for (const DamagedCase& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        TempFolder folder;
        const QString input = cutInHalf(makeIntact(folder, damaged.name));
        const QString out = folder.makeFolder("out");
        const CliRun run = runCli({"--to", damaged.output, "--output-dir", out, input});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString("%1: %2").arg(damaged.name, damaged.message)))
            << run.err.toStdString();
        EXPECT_TRUE(MediaClips::folderEntries(out).isEmpty());
    }
}

}  // namespace
