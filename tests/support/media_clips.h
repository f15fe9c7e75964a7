#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "models/conversion_request.h"

// Test clips made with the real engine (`ffmpeg -f lavfi`), and an independent look at the
// files the converters write (`ffprobe`, run directly rather than through FfmpegService, so
// a fault in the service cannot hide itself).
namespace MediaClips {

struct VideoClip {
    double seconds = 3;
    int width = 320;
    int height = 240;
    int fps = 25;
    bool audio = true;
    // Random pixels instead of the test pattern: costly to compress, so an encoder has to
    // spend the bitrate it is given.
    bool noise = false;
    // The test picture under moving film grain: hard to compress like a dim phone clip, yet
    // with real shapes for the encoder to keep, where pure noise has none.
    bool grain = false;
    // A display rotation written into the container, as phones store portrait video.
    std::optional<int> rotation;
};

// Runs `ffmpeg -hide_banner -loglevel error -y -nostdin {arguments}`; false on failure, with
// the engine's message in `error`.
bool runFfmpeg(const QStringList& arguments, QString* error = nullptr);

// An MP4 (H.264 + AAC) test picture with a sine tone; the path is returned. Fails the
// calling test when the engine cannot make it.
QString makeVideo(const QString& path, const VideoClip& clip = {});

// A sine tone in the container the path's extension names (WAV, MP3 …).
QString makeAudio(const QString& path, double seconds = 3, int sampleRate = 44100);

// What ffprobe says about a file.
struct MediaInfo {
    QString formatName;
    double duration = 0;
    QString videoCodec;  // empty without a video stream
    int width = 0;
    int height = 0;
    double frameRate = 0;  // average frame rate
    QString audioCodec;    // empty without an audio stream
    int sampleRate = 0;
    QString sampleFormat;  // "s16", "fltp" …
    qint64 audioBitRate = 0;
    qint64 videoBitRate = 0;   // the stream's own; 0 where the container keeps none (WebM)
    qint64 bitRate = 0;        // the whole file's
    bool hasCoverArt = false;  // a picture stream marked as attached (cover art)
};
std::optional<MediaInfo> probe(const QString& path);

// A request as the queue makes it for one input: the output is named after the input, in
// `outputFolder`, with the output format's extension. Fails the calling test when the input
// is not a file Ferrowick reads.
ConversionRequest requestFor(const QString& inputPath, const QString& outputId,
                             const ConversionOptions& options, const QString& outputFolder,
                             const QString& tempFolder);

// The names of everything in a folder, hidden files included.
QStringList folderEntries(const QString& folder);

// Makes `path` the working folder while it lives, so tests can hand over relative names.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QString& path);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString previous_;
};

// The ffmpeg processes that are children of this test process and have not ended.
int liveEngineChildren();

}  // namespace MediaClips
