#pragma once

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "services/media_engine/ffmpeg_result.h"
#include "utils/cancel_token.h"
#include "utils/duration.h"
#include "utils/json_fields.h"

class EngineProcess;

// The first audio stream of a file, as the engine decodes it.
struct AudioStreamInfo {
    int sampleRate = 0;    // Hz
    QString sampleFormat;  // the engine's name: "s16", "s32p", "fltp" …
};

// The first video stream of a file, as it is displayed.
struct VideoStreamInfo {
    QSize size;                       // sides swapped for a quarter-turn display rotation
    std::optional<double> frameRate;  // frames per second on average
    std::optional<int> bitRateKbps;   // the stream's own, or the file's less its sound
};

// A picture stored alongside the sound, as music files carry their cover art.
struct CoverArt {
    int streamIndex = 0;
    QString codec;  // "mjpeg", "png" …
};

// The only part of Ferrowick that talks to the media engine. It runs the `ffmpeg` and
// `ffprobe` programs as child processes on the calling thread (the conversion worker, or a
// probe on the thread pool), with blocking waits, so a crash of the engine never takes the
// application down. Runs report progress and speed, poll the cancel token and have a
// time-out; the encoder and decoder lists are read once per process.
//
// Every path handed to the engine goes through fileUrl() and every input through
// inputArguments(): a file name can then never be read as an option or a protocol, and a
// playlist disguised as a media file cannot make the engine open anything but local files.
class FfmpegService {
public:
    using FractionReceiver = std::function<void(std::optional<double>)>;

    struct RunOptions {
        // The length of media the command processes: progress is measured against it and
        // the time-out grows with it. None: progress is reported as none.
        std::optional<Duration> totalDuration;
        // Receives the processing speed as a multiple of real time, or none.
        FractionReceiver onSpeed;
    };

    // Empty program paths mean `ffmpeg` and `ffprobe` found on PATH.
    explicit FfmpegService(QString ffmpegProgram = {}, QString ffprobeProgram = {});
    virtual ~FfmpegService();

    FfmpegService(const FfmpegService&) = delete;
    FfmpegService& operator=(const FfmpegService&) = delete;

    // Runs `ffmpeg` with command(arguments). A non-zero exit is a failed result with the
    // extracted reason (and a diagnostic entry showing the command exactly as it ran);
    // cancellation, time-out and an engine that cannot run raise.
    virtual FfmpegResult run(const QStringList& arguments, const CancelToken& token,
                             const FractionReceiver& onProgress, const RunOptions& options = {});

    // The engine's encoder and decoder names, listed once per process. Raise
    // ConversionException when the engine cannot run.
    virtual QSet<QString> encoders();
    virtual QSet<QString> decoders();

    // The container's duration, in whole milliseconds; none when it cannot be read.
    virtual std::optional<Duration> probeDuration(const QString& path);

    // The first video stream's size as displayed (sides swapped for a quarter-turn display
    // rotation, as phones store portrait video); none when there is none. Never raises.
    virtual std::optional<QSize> probeDimensions(const QString& path);

    // The first video stream that is not cover art; none when there is none. Never raises.
    virtual std::optional<VideoStreamInfo> probeVideoStream(const QString& path);

    // The file's cover art; none when it has none or cannot be read. Never raises.
    virtual std::optional<CoverArt> probeCoverArt(const QString& path);

    // The first audio stream's sample rate and format; none when there is no audio stream or
    // the file cannot be read. Never raises.
    virtual std::optional<AudioStreamInfo> probeAudioStream(const QString& path);

    // Kills every run this service has running, from any thread, at once. A run stopped this
    // way raises ConversionCancelledException. Probes and listings are left alone: they are
    // short, and a killed probe would leave a wrong answer in its caller's cache.
    void cancelAll();

    // Ends the codec listing now running, if any, and makes every later one fail at once, for
    // a program that is closing: its warm-up listing must not hold up the exit for the
    // seconds ffmpeg can take to list on a busy machine. Nothing is cached from a listing
    // ended this way.
    void abandonListings();

    // Caps both limits of every run; lets tests reach them without waiting minutes.
    void setRunTimeLimit(std::optional<std::chrono::milliseconds> limit);
    // Caps only the time a run may go without moving on.
    void setStallLimit(std::optional<std::chrono::milliseconds> limit);

    // The programs that will be started (empty when not found on PATH).
    QString ffmpegProgram() const;
    QString ffprobeProgram() const;

    // The whole argument list of a run: "-hide_banner -y -nostdin", the statistics on
    // standard output ("-progress pipe:1 -nostats"), then `arguments`.
    static QStringList command(const QStringList& arguments);

    // "file:" followed by the absolute path: the engine's file protocol takes the rest
    // literally, so "-y.mp3", "concat:a|b.mp3" or "http:x.mp4" stay plain file names.
    static QString fileUrl(const QString& path);

    // "-protocol_whitelist" "file" "-i" {fileUrl}: an input may only ever open local files,
    // including whatever a playlist or concat list inside it refers to.
    static QStringList inputArguments(const QString& path);

    // How long a run may go without its position moving on before it counts as stuck: 7200 s
    // without a duration, otherwise 20 × its whole seconds, kept within 300..7200 s. A run
    // that keeps moving may take ten times as long in all (a slow machine encoding VP9 can
    // pass 20 × the clip's length and is still working).
    static std::chrono::seconds timeoutFor(std::optional<Duration> totalDuration);

    // The line of the engine's output that best explains a failure, tidied; none when no
    // line qualifies.
    static std::optional<QString> extractFailureReason(const QString& output);

    // The last 14 non-empty lines of the output, each indented by four spaces.
    static QString logTail(const QString& output);

    // Codec names from the output of `-encoders` or `-decoders`.
    static QSet<QString> parseCodecListing(const QString& listing);

    // What probeDuration and probeDimensions read from the JSON media information.
    static std::optional<Duration> durationFromProbe(const Json& info);
    static std::optional<QSize> dimensionsFromProbe(const Json& info);
    static std::optional<AudioStreamInfo> audioStreamFromProbe(const Json& info);
    static std::optional<VideoStreamInfo> videoStreamFromProbe(const Json& info);
    static std::optional<CoverArt> coverArtFromProbe(const Json& info);

private:
    // How the wait for a run ended.
    enum class Ending { exited, cancelled, timedOut };

    struct RunLimits {
        std::chrono::milliseconds stall;  // without the position moving on
        std::chrono::milliseconds whole;  // from start to end
    };
    // Takes the engine's statistics; answers whether its position moved on.
    using StatisticsReceiver = std::function<bool(const QByteArray&)>;

    RunLimits _limitsFor(std::optional<Duration> totalDuration);
    static StatisticsReceiver _statisticsReceiver(const FractionReceiver& onProgress,
                                                  const RunOptions& options);
    // Feeds the child's statistics to `deliver` until it ends, killing it when the token is
    // cancelled or a limit passes.
    static Ending _waitAndPoll(EngineProcess& child, const CancelToken& token, RunLimits limits,
                               const StatisticsReceiver& deliver);
    // Turns the ended run into its result or its exception.
    static FfmpegResult _classify(const EngineProcess& child, Ending ending,
                                  const QStringList& fullCommand, const CancelToken& token,
                                  const FractionReceiver& onProgress);
    QSet<QString> _listCodecs(const QString& option, std::optional<QSet<QString>>& cache,
                              std::mutex& mutex);
    std::optional<Json> _probe(const QString& path);
    void _registerRun(EngineProcess* process);
    void _unregisterRun(EngineProcess* process);

    QString ffmpegOverride_;
    QString ffprobeOverride_;

    std::mutex encodersMutex_;
    std::optional<QSet<QString>> encoders_;
    std::mutex decodersMutex_;
    std::optional<QSet<QString>> decoders_;

    std::mutex runsMutex_;
    std::set<EngineProcess*> runs_;
    std::set<EngineProcess*> listings_;  // guarded by runsMutex_, like runs_
    bool listingsAbandoned_ = false;     // guarded by runsMutex_
    std::optional<std::chrono::milliseconds> runTimeLimit_;
    std::optional<std::chrono::milliseconds> stallLimit_;
};
