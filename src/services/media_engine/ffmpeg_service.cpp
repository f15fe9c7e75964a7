/*
 * Runs ffmpeg and ffprobe as child processes and turns their text output into progress, results
 * and media facts. A conversion registers its process, starts it, polls it for output,
 * cancellation and lack of progress, then sorts the ending: cancellation, timeout and crash are
 * thrown, while an ordinary non-zero exit comes back as a failed result. Codec listings are cached
 * per kind and tracked in their own set of processes. Probes parse ffprobe's JSON anew on each
 * call and pass it to static readers that give none when the facts are absent. One mutex guards
 * both process sets and the time limits.
 */
#include "services/media_engine/ffmpeg_service.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <memory>

#include "services/conversion/diagnostic_log.h"
#include "services/media_engine/engine_process.h"
#include "services/media_engine/ffmpeg_progress_parser.h"
#include "utils/conversion_exception.h"

namespace {

using std::chrono::milliseconds;

// How often a running child is looked at: the cancel token is polled at least this often.
constexpr milliseconds pollSlice{50};

// Bounds for timeoutFor(). The lower one gives short clips time for slow start-up, the upper one
// also serves when the duration is unknown.
constexpr std::chrono::seconds shortestTimeout{300};
constexpr std::chrono::seconds longestTimeout{7200};

constexpr milliseconds listingLimit{30'000};
constexpr milliseconds probeLimit{60'000};
// Media information of any real file is far below this; more means something is wrong.
constexpr qsizetype probeOutputLimit = 16 << 20;
constexpr qsizetype listingOutputLimit = 4 << 20;

const QString engineCouldNotRun = QStringLiteral("The conversion engine could not run.");
const QString restartHint =
    QStringLiteral("Try again, or restart the app to reload the audio/video engine.");
const QString installHint = QStringLiteral("Install FFmpeg, then try again.");

// Covers both a program that was not found and one that would not start; the detail text tells the
// two apart. An empty program name is shown as "ffmpeg".
ConversionException engineMissing(const QString& program, const QString& detail) {
    return ConversionException(engineCouldNotRun, installHint,
                               QStringLiteral("%1: %2").arg(
                                   program.isEmpty() ? QStringLiteral("ffmpeg") : program, detail));
}

// "ffmpeg" when it is found on PATH; an empty text tells the caller it is not installed.
QString resolveProgram(const QString& override, const QString& name) {
    // Nothing is remembered here, so an engine installed while the app runs is found at the next
    // call. An override is passed on unchecked; a wrong one shows up when the child fails to
    // start.
    return override.isEmpty() ? QStandardPaths::findExecutable(name) : override;
}

bool containsAny(const QString& line, const QStringList& needles, Qt::CaseSensitivity cs) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](const QString& needle) { return line.contains(needle, cs); });
}

// Statistics and build banner lines say nothing about a failure. Only the last pass of
// extractFailureReason() asks this, when no line looked like an error.
bool isProgressLine(const QString& line) {
    return line.startsWith(QLatin1String("frame=")) || line.startsWith(QLatin1String("size=")) ||
           line.contains(QLatin1String("bitrate=")) ||
           line.startsWith(QLatin1String("configuration:")) ||
           line.startsWith(QLatin1String("built with"));
}

// Drops one leading component tag, so "[mp4 @ 0x55] Permission denied" becomes "Permission
// denied". A line over 240 characters is cut to 239 plus an ellipsis, which makes exactly 240.
QString tidyReason(QString line) {
    static const QRegularExpression componentTag(QStringLiteral("^\\[[^\\]]*\\]\\s*"));
    line.remove(componentTag);
    if (line.size() > 240) {
        line = line.left(239) + QChar(0x2026);
    }
    return line;
}

void writeDiagnostic(const QStringList& command, std::optional<int> exitCode,
                     const std::optional<QString>& reason, const QString& output) {
    QStringList lines;
    lines << QStringLiteral("Ferrowick: ffmpeg failed (exit %1)")
                 .arg(exitCode ? QString::number(*exitCode) : QStringLiteral("null"));
    lines << QStringLiteral("  command: ffmpeg ") + command.join(QLatin1Char(' '));
    lines << QStringLiteral("  reason: ") +
                 reason.value_or(QStringLiteral("no line matched a known cause"));
    lines << QStringLiteral("  log tail:");
    lines << FfmpegService::logTail(output);
    DiagnosticLog::write(lines.join(QLatin1Char('\n')));
}

// Null when the value is not an object or lacks the key, so lookups can be chained without
// exceptions. The pointer refers into the given object and is valid only while that object lives
// unchanged. A JSON null is returned as a value, so callers still check the type.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<double> number(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

// The display rotation of a stream in degrees: the display matrix side data written by
// current muxers, or the older "rotate" tag.
std::optional<double> rotationOf(const Json& stream) {
    if (const Json* sideData = member(stream, "side_data_list");
        sideData != nullptr && sideData->is_array()) {
        // The first entry that carries a rotation decides, even when it is 0; the tag is consulted
        // only if no entry has one.
        for (const Json& entry : *sideData) {
            if (const auto rotation = number(entry, "rotation")) {
                return rotation;
            }
        }
    }
    if (const Json* tags = member(stream, "tags")) {
        if (const Json* rotate = member(*tags, "rotate"); rotate != nullptr) {
            if (rotate->is_string()) {
                bool ok = false;
                const double value =
                    QString::fromStdString(rotate->get<std::string>()).toDouble(&ok);
                if (ok) {
                    return value;
                }
            } else if (rotate->is_number()) {
                return rotate->get<double>();
            }
        }
    }
    return std::nullopt;
}

bool isQuarterTurn(double degrees) {
    if (!std::isfinite(degrees)) {
        return false;
    }
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // modulo: -90 becomes 270, and 450 becomes 90. Both count as quarter turns, while 180 does
    // not, since it leaves width and height in place.
    const long long turned = ((std::llround(degrees) % 360) + 360) % 360;
    return turned == 90 || turned == 270;
}

}  // namespace

FfmpegService::FfmpegService(QString ffmpegProgram, QString ffprobeProgram)
    : ffmpegOverride_(std::move(ffmpegProgram)), ffprobeOverride_(std::move(ffprobeProgram)) {}

FfmpegService::~FfmpegService() = default;

QString FfmpegService::ffmpegProgram() const {
    return resolveProgram(ffmpegOverride_, QStringLiteral("ffmpeg"));
}

QString FfmpegService::ffprobeProgram() const {
    return resolveProgram(ffprobeOverride_, QStringLiteral("ffprobe"));
}

// The explicit protocol and absolute path keep ffmpeg from misreading a name: one that begins with
// a dash is not taken for an option, and one with a colon is not taken for another protocol. In
// the folder /tmp, "a:b.mp4" becomes "file:/tmp/a:b.mp4".
QString FfmpegService::fileUrl(const QString& path) {
    return QStringLiteral("file:") + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The whitelist has to stand before -i, because ffmpeg applies input options to the input that
// follows them. It keeps a playlist or similar input from opening network addresses.
QStringList FfmpegService::inputArguments(const QString& path) {
    return {QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"),
            fileUrl(path)};
}

std::chrono::seconds FfmpegService::timeoutFor(std::optional<Duration> totalDuration) {
    if (!totalDuration) {
        return longestTimeout;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*totalDuration);
    // Twenty times the media length within the bounds: 60 s of media gives 1200 s, 10 s would give
    // 200 and is raised to 300, and 10 minutes would give 12000 and is lowered to 7200.
    return std::clamp(seconds * 20, shortestTimeout, longestTimeout);
}

// Read once when a run begins, so a change affects later runs and not one already being polled.
// None removes the override and leaves the computed limits.
void FfmpegService::setRunTimeLimit(std::optional<milliseconds> limit) {
    std::lock_guard lock(runsMutex_);
    runTimeLimit_ = limit;
}

// Caps only the time without progress; the run time limit caps both that and the whole run.
void FfmpegService::setStallLimit(std::optional<milliseconds> limit) {
    std::lock_guard lock(runsMutex_);
    stallLimit_ = limit;
}

void FfmpegService::_registerRun(EngineProcess* process) {
    std::lock_guard lock(runsMutex_);
    runs_.insert(process);
}

void FfmpegService::_unregisterRun(EngineProcess* process) {
    std::lock_guard lock(runsMutex_);
    runs_.erase(process);
}

// Reaches the conversions registered now and leaves listings alone. Each killed process remembers
// the kill, which is how its run reports a cancellation instead of a crash. A run registered
// afterwards is not affected.
void FfmpegService::cancelAll() {
    // Killing under the lock keeps every process alive while it is being signalled: a run
    // unregisters itself (taking the lock) before its process is destroyed.
    std::lock_guard lock(runsMutex_);
    for (EngineProcess* process : runs_) {
        process->kill();
    }
}

void FfmpegService::abandonListings() {
    std::lock_guard lock(runsMutex_);
    // Never reset here, so once this is set a listing that is not yet cached is refused before its
    // child starts. Sets already cached are still handed out.
    listingsAbandoned_ = true;
    for (EngineProcess* process : listings_) {
        process->kill();
    }
}

// Puts the common options before the caller's arguments. With -nostdin no question could be
// answered, so -y settles beforehand that an existing output file is overwritten. The -progress
// blocks are what FfmpegProgressParser reads, so run() depends on them for its stall detection
// too.
QStringList FfmpegService::command(const QStringList& arguments) {
    // Statistics go to standard output as key=value blocks; standard error keeps the log.
    return QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-y"),
                       QStringLiteral("-nostdin"),     QStringLiteral("-progress"),
                       QStringLiteral("pipe:1"),       QStringLiteral("-nostats")} +
           arguments;
}

// Blocks the calling thread until the engine has ended. A failed exit code is returned as a result
// with an optional reason; cancellation, a missing engine, a timeout and a crash are thrown.
FfmpegResult FfmpegService::run(const QStringList& arguments, const CancelToken& token,
                                const FractionReceiver& onProgress, const RunOptions& options) {
    if (token.isCancelled()) {
        throw ConversionCancelledException();
    }
    const QString program = ffmpegProgram();
    if (program.isEmpty()) {
        throw engineMissing(program, QStringLiteral("not found on PATH"));
    }

    // Built once: the child runs this list, and a failure's diagnostic shows this list.
    const QStringList fullCommand = command(arguments);
    DiagnosticLog::trace(QStringLiteral("Ferrowick: running ffmpeg ") +
                         fullCommand.join(QLatin1Char(' ')));
    EngineProcess child(program, fullCommand);
    // Registered before it starts, so a cancelAll() that comes in meanwhile is not lost.
    struct Registration {
        FfmpegService* service;
        EngineProcess* process;
        ~Registration() { service->_unregisterRun(process); }
    };
    _registerRun(&child);
    // Declared after the child, so it is destroyed first, also when an exception leaves the
    // function. The process is therefore out of the set before it goes away, which cancelAll()
    // relies on.
    const Registration registration{this, &child};

    if (!child.start()) {
        // A start that fails after a cancel request is reported as the cancellation, not as a
        // missing engine.
        if (token.isCancelled() || child.wasKilled()) {
            throw ConversionCancelledException();
        }
        throw engineMissing(program, child.errorText());
    }
    const Ending ending = _waitAndPoll(child, token, _limitsFor(options.totalDuration),
                                       _statisticsReceiver(onProgress, options));
    return _classify(child, ending, fullCommand, token, onProgress);
}

// Works out two limits: how long the media time may stand still, and how long the run may last
// altogether. For 60 s of media they are 1200 s and 12000 s. The overrides can only shorten them,
// because the smaller value is taken each time.
FfmpegService::RunLimits FfmpegService::_limitsFor(std::optional<Duration> totalDuration) {
    constexpr int wholeRunFactor = 10;
    const milliseconds stall = timeoutFor(totalDuration);
    RunLimits limits{.stall = stall, .whole = stall * wholeRunFactor};
    std::lock_guard lock(runsMutex_);
    if (runTimeLimit_) {
        limits.stall = std::min(limits.stall, *runTimeLimit_);
        limits.whole = std::min(limits.whole, *runTimeLimit_);
    }
    if (stallLimit_) {
        limits.stall = std::min(limits.stall, *stallLimit_);
    }
    return limits;
}

FfmpegService::StatisticsReceiver FfmpegService::_statisticsReceiver(
    const FractionReceiver& onProgress, const RunOptions& options) {
    const qint64 totalMs =
        options.totalDuration
            ? std::chrono::duration_cast<milliseconds>(*options.totalDuration).count()
            : 0;
    // Held by shared pointers so that copies of the returned function go on with the same parser
    // and the same furthest time. A statistics line split over two reads would otherwise be lost.
    auto statistics = std::make_shared<FfmpegProgressParser>();
    // Starts below zero so that a first event at 0 ms already counts as movement.
    auto furthestMs = std::make_shared<qint64>(-1);
    return [statistics, furthestMs, totalMs, onProgress,
            onSpeed = options.onSpeed](const QByteArray& bytes) {
        bool movedOn = false;
        for (const auto& event : statistics->feed(bytes)) {
            // Only a media time beyond the furthest one seen counts as movement. An engine that
            // keeps printing statistics at the same time is therefore still treated as stalled.
            if (event.processedMs > *furthestMs) {
                *furthestMs = event.processedMs;
                movedOn = true;
            }
            if (onSpeed) {
                onSpeed(event.speed);
            }
            if (!onProgress) {
                continue;
            }
            if (totalMs > 0) {
                const double fraction =
                    static_cast<double>(event.processedMs) / static_cast<double>(totalMs);
                // With 30000 ms of 120000 ms done this reports 0.25. The cap at 0.99 also covers
                // output longer than the stated duration, and leaves 1.0 to _classify(), which
                // sends it only after exit code 0.
                onProgress(std::clamp(fraction, 0.0, 0.99));
            } else {
                // Without a total there is no fraction to compute; none still tells the receiver
                // that the engine is at work.
                onProgress(std::nullopt);
            }
        }
        return movedOn;
    };
}

// Polls until the child has really ended. A kill only sends the signal, so the loop goes on after
// it until waitSlice() reports the end. The ending then depends on who asked for the kill.
FfmpegService::Ending FfmpegService::_waitAndPoll(EngineProcess& child, const CancelToken& token,
                                                  RunLimits limits,
                                                  const StatisticsReceiver& deliver) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto lastMove = started;
    bool timedOut = false;
    while (child.waitSlice(pollSlice)) {
        const auto now = Clock::now();
        // Output is taken before the limits are checked, so progress that arrived in this slice
        // resets the stall clock in time.
        if (deliver(child.takeStandardOutput())) {
            lastMove = now;
        }
        if (token.isCancelled()) {
            // Checked ahead of the limits, so a cancelled run is not also marked as timed out in
            // the same round.
            child.kill();
        } else if (!timedOut && (now - lastMove >= limits.stall || now - started >= limits.whole)) {
            timedOut = true;
            child.kill();
        }
    }
    // The last waitSlice() drains the pipe and then returns false, so the final statistics block
    // is still waiting here.
    deliver(child.takeStandardOutput());
    // A kill without a timeout of our own came from cancelAll(), even though this run's token may
    // not be cancelled.
    if (token.isCancelled() || (child.wasKilled() && !timedOut)) {
        return Ending::cancelled;
    }
    return timedOut ? Ending::timedOut : Ending::exited;
}

// The order of the checks matters. A child ended by SIGKILL also looks crashed, so cancellation
// and timeout are settled before crashed() is asked, and the exit code is read only for a child
// that ended by itself.
FfmpegResult FfmpegService::_classify(const EngineProcess& child, Ending ending,
                                      const QStringList& fullCommand, const CancelToken& token,
                                      const FractionReceiver& onProgress) {
    // A cancellation that came after the engine had finished still wins.
    if (ending == Ending::cancelled || token.isCancelled()) {
        throw ConversionCancelledException();
    }
    if (ending == Ending::timedOut) {
        throw ConversionException(QStringLiteral("The conversion engine stopped responding."),
                                  QStringLiteral("Try again, or convert a shorter clip."));
    }
    const QString output = child.standardErrorText();
    if (child.crashed()) {
        throw ConversionException(engineCouldNotRun, restartHint,
                                  QStringLiteral("ffmpeg ended abnormally: %1\n%2")
                                      .arg(child.errorText(), logTail(output)));
    }
    if (child.exitCode() == 0) {
        if (onProgress) {
            onProgress(1.0);
        }
        return {true, std::nullopt};
    }
    std::optional<QString> reason = extractFailureReason(output);
    // Written before the reason is reworded for people, so the log keeps the engine's own file
    // URLs alongside the command.
    writeDiagnostic(fullCommand, child.exitCode(), reason, output);
    if (reason) {
        // The engine names files by the file: URLs we hand it; people know them as paths.
        static const QRegularExpression fileUrl(QStringLiteral("(^|\\s)file:(?=/)"));
        // The captured space is put back, and the look-ahead leaves the slash in place:
        // "file:/tmp/a.mkv: Permission denied" becomes "/tmp/a.mkv: Permission denied".
        reason->replace(fileUrl, QStringLiteral("\\1"));
    }
    return {false, reason};
}

// Makes up to three passes, from the strictest test to the loosest, each from the last line
// upwards. A known cause near the top thus beats a vague "Conversion failed!" at the bottom. None
// is left only when the output holds nothing but empty, statistics and banner lines.
std::optional<QString> FfmpegService::extractFailureReason(const QString& output) {
    static const QStringList knownCauses = {
        QStringLiteral("No such file or directory"),
        QStringLiteral("Invalid data found when processing input"),
        QStringLiteral("Unknown encoder"),
        QStringLiteral("Unsupported codec"),
        QStringLiteral("does not contain any stream"),
        QStringLiteral("Permission denied"),
        QStringLiteral("No space left on device"),
        QStringLiteral("Error initializing output stream"),
        QStringLiteral("moov atom not found"),
        QStringLiteral("Decoder (codec"),
    };
    static const QStringList errorWords = {
        QStringLiteral("error"),   QStringLiteral("invalid"),       QStringLiteral("failed"),
        QStringLiteral("unable"),  QStringLiteral("not supported"), QStringLiteral("cannot "),
        QStringLiteral("no such"),
    };
    const QStringList lines = output.split(QLatin1Char('\n'));
    const std::function<bool(const QString&)> passes[] = {
        [](const QString& line) { return containsAny(line, knownCauses, Qt::CaseSensitive); },
        [](const QString& line) {
            // The needles are written in lower case, so lowering the line makes the match ignore
            // case.
            return containsAny(line.toLower(), errorWords, Qt::CaseSensitive);
        },
        [](const QString& line) { return !isProgressLine(line); },
    };
    for (const auto& pass : passes) {
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (!line->isEmpty() && pass(*line)) {
                return tidyReason(*line);
            }
        }
    }
    return std::nullopt;
}

// Keeps the last 14 lines that are not blank, each indented by four spaces. With 20 such lines the
// tail starts at index 6. Removing trailing space first also drops carriage returns and makes
// lines of mere spaces count as blank.
QString FfmpegService::logTail(const QString& output) {
    static const QRegularExpression trailingSpace(QStringLiteral("\\s+$"));
    QStringList kept;
    for (QString line : output.split(QLatin1Char('\n'))) {
        line.remove(trailingSpace);
        if (!line.isEmpty()) {
            kept.append(line);
        }
    }
    if (kept.isEmpty()) {
        return QStringLiteral("    (ffmpeg produced no output)");
    }
    const qsizetype first = std::max<qsizetype>(0, kept.size() - 14);
    QStringList tail;
    for (qsizetype i = first; i < kept.size(); ++i) {
        tail.append(QStringLiteral("    ") + kept[i]);
    }
    return tail.join(QLatin1Char('\n'));
}

// Takes the second column of each row whose first column is six capitals or dots: "V....D libx264
// H.264" yields "libx264". Headings without a space and the dashed rule are passed over.
QSet<QString> FfmpegService::parseCodecListing(const QString& listing) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    static const QRegularExpression flagColumn(QStringLiteral("^[A-Z.]{6}$"));
    QSet<QString> names;
    for (const QString& raw : listing.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('-')) ||
            !line.contains(QLatin1Char(' '))) {
            continue;
        }
        const QStringList parts = line.split(whitespace, Qt::SkipEmptyParts);
        if (parts.size() < 2) {
            continue;
        }
        if (flagColumn.match(parts[0]).hasMatch()) {
            names.insert(parts[1]);
        }
    }
    return names;
}

QSet<QString> FfmpegService::encoders() {
    return _listCodecs(QStringLiteral("-encoders"), encoders_, encodersMutex_);
}

QSet<QString> FfmpegService::decoders() {
    return _listCodecs(QStringLiteral("-decoders"), decoders_, decodersMutex_);
}

// Answers from the cache or runs one listing and fills it. A failure throws before the cache is
// set, so the next call tries again. The caller gets a copy and needs no lock to use it.
QSet<QString> FfmpegService::_listCodecs(const QString& option, std::optional<QSet<QString>>& cache,
                                         std::mutex& mutex) {
    // Held while listing: a second caller waits for the first answer instead of starting a
    // second engine, and every caller sees the one cached set.
    std::lock_guard lock(mutex);
    if (cache) {
        return *cache;
    }
    const QString program = ffmpegProgram();
    if (program.isEmpty()) {
        throw engineMissing(program, QStringLiteral("not found on PATH"));
    }
    EngineProcess child(program, {QStringLiteral("-hide_banner"), option});
    child.keepStandardOutput(listingOutputLimit);
    const auto abandoned = [&option] {
        return ConversionException(engineCouldNotRun, restartHint,
                                   QStringLiteral("ffmpeg %1 abandoned: closing").arg(option));
    };
    {
        // Registered before it starts, so an abandonListings() meanwhile is not lost.
        std::lock_guard runsLock(runsMutex_);
        // Tested under the same lock that abandonListings() takes. Either the flag is seen here,
        // or the child is already in the set and gets killed; no listing can slip between the two.
        if (listingsAbandoned_) {
            throw abandoned();
        }
        listings_.insert(&child);
    }
    struct Registration {
        FfmpegService* service;
        EngineProcess* process;
        ~Registration() {
            std::lock_guard runsLock(service->runsMutex_);
            service->listings_.erase(process);
        }
    };
    // Removes the child from the set before the child is destroyed, on every way out, because it
    // is declared later.
    const Registration registration{this, &child};
    if (!child.start()) {
        if (child.wasKilled()) {
            throw abandoned();
        }
        throw engineMissing(program, child.errorText());
    }
    const bool ended = child.waitForEnd(listingLimit);
    // Asked before the other checks, since a killed child would otherwise be reported as one that
    // crashed.
    if (child.wasKilled()) {
        throw abandoned();
    }
    if (!ended) {
        throw ConversionException(engineCouldNotRun, restartHint,
                                  QStringLiteral("ffmpeg %1 did not finish").arg(option));
    }
    if (child.crashed()) {
        throw ConversionException(engineCouldNotRun, restartHint,
                                  QStringLiteral("ffmpeg %1 ended abnormally").arg(option));
    }
    cache = parseCodecListing(QString::fromUtf8(child.standardOutput()));
    return *cache;
}

// Treats a failure of any kind as "nothing known": a missing ffprobe, a timeout, a bad exit code
// or broken JSON all give none, and no exception leaves it. Each call starts a new process and may
// block for up to the probe limit.
std::optional<Json> FfmpegService::_probe(const QString& path) {
    try {
        const QString program = ffprobeProgram();
        if (program.isEmpty() || path.isEmpty()) {
            return std::nullopt;
        }
        EngineProcess child(
            program, {QStringLiteral("-hide_banner"), QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
                      QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("-show_format"),
                      QStringLiteral("-show_streams"), fileUrl(path)});
        child.keepStandardOutput(probeOutputLimit);
        // The checks run left to right, so the exit state is read only once the child has ended.
        // Overflowed output is refused because JSON cut off at the limit is incomplete. A child
        // still running at the limit is killed by its destructor.
        if (!child.start() || !child.waitForEnd(probeLimit) || child.crashed() ||
            child.exitCode() != 0 || child.standardOutputOverflowed()) {
            return std::nullopt;
        }
        const QByteArray text = child.standardOutput();
        // The last argument turns parse exceptions off; bad text gives a discarded value instead,
        // which the next check catches.
        Json info = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
        if (info.is_discarded() || !info.is_object()) {
            return std::nullopt;
        }
        return info;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Duration> FfmpegService::durationFromProbe(const Json& info) {
    const Json* format = member(info, "format");
    const Json* duration = format != nullptr ? member(*format, "duration") : nullptr;
    if (duration == nullptr || !duration->is_string()) {
        return std::nullopt;
    }
    bool ok = false;
    const double seconds = QString::fromStdString(duration->get<std::string>()).toDouble(&ok);
    // Rejects unreadable, infinite, zero and negative lengths. The upper bound keeps the
    // milliseconds at 1e15 or less, which fits the 64-bit result of the rounding: "12.3456"
    // becomes 12346 ms.
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e12) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Duration>(milliseconds(std::llround(seconds * 1000.0)));
}

// Returns the displayed size of the first video stream with usable numbers; a stream without them
// is skipped rather than ending the search.
std::optional<QSize> FfmpegService::dimensionsFromProbe(const Json& info) {
    const Json* streams = member(info, "streams");
    if (streams == nullptr || !streams->is_array()) {
        return std::nullopt;
    }
    for (const Json& stream : *streams) {
        const Json* type = member(stream, "codec_type");
        if (type == nullptr || !type->is_string() || type->get<std::string>() != "video") {
            continue;
        }
        const auto width = number(stream, "width");
        const auto height = number(stream, "height");
        // Written as a negated comparison so that a NaN is refused as well. The upper bound keeps
        // the casts to int within range.
        if (!width || !height || !(*width >= 1) || !(*height >= 1) || *width > 1e9 ||
            *height > 1e9) {
            continue;
        }
        QSize size(static_cast<int>(*width), static_cast<int>(*height));
        // The engine turns such videos upright when it transcodes them, so the size that
        // matters is the displayed one.
        if (const auto rotation = rotationOf(stream); rotation && isQuarterTurn(*rotation)) {
            // A 1920x1080 stream with a rotation of -90 is reported as 1080x1920.
            size.transpose();
        }
        return size;
    }
    return std::nullopt;
}

std::optional<Duration> FfmpegService::probeDuration(const QString& path) {
    const auto info = _probe(path);
    return info ? durationFromProbe(*info) : std::nullopt;
}

std::optional<QSize> FfmpegService::probeDimensions(const QString& path) {
    const auto info = _probe(path);
    return info ? dimensionsFromProbe(*info) : std::nullopt;
}

std::optional<AudioStreamInfo> FfmpegService::audioStreamFromProbe(const Json& info) {
    const Json* streams = member(info, "streams");
    if (streams == nullptr || !streams->is_array()) {
        return std::nullopt;
    }
    for (const Json& stream : *streams) {
        const Json* type = member(stream, "codec_type");
        if (type == nullptr || !type->is_string() || type->get<std::string>() != "audio") {
            continue;
        }
        // ffprobe writes the rate as text.
        const Json* rate = member(stream, "sample_rate");
        const Json* format = member(stream, "sample_fmt");
        if (rate == nullptr || !rate->is_string()) {
            continue;
        }
        const int hertz = QString::fromStdString(rate->get<std::string>()).toInt();
        // toInt() gives 0 for text it cannot read, so this one test refuses both bad text and a
        // useless rate. The sample format is optional and stays empty when absent.
        if (hertz <= 0) {
            continue;
        }
        return AudioStreamInfo{hertz, format != nullptr && format->is_string()
                                          ? QString::fromStdString(format->get<std::string>())
                                          : QString()};
    }
    return std::nullopt;
}

std::optional<AudioStreamInfo> FfmpegService::probeAudioStream(const QString& path) {
    const auto info = _probe(path);
    return info ? audioStreamFromProbe(*info) : std::nullopt;
}

namespace {

// Tells cover art from moving pictures, as ffprobe lists both as video streams. A missing flag
// counts as not attached.
bool isAttachedPicture(const Json& stream) {
    const Json* disposition = member(stream, "disposition");
    const auto flag = disposition != nullptr ? number(*disposition, "attached_pic") : std::nullopt;
    return flag && *flag != 0;
}

// ffprobe writes bitrates as text of bits per second.
std::optional<double> bitsPerSecond(const Json& object) {
    const Json* value = member(object, "bit_rate");
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    bool ok = false;
    const double bits = QString::fromStdString(value->get<std::string>()).toDouble(&ok);
    return ok && std::isfinite(bits) && bits > 0 ? std::optional<double>(bits) : std::nullopt;
}

// "30000/1001" as 29.97; none for "0/0" and anything unreadable.
std::optional<double> rateOf(const Json& stream, const char* key) {
    const Json* value = member(stream, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    const QStringList parts = QString::fromStdString(value->get<std::string>()).split('/');
    bool numeratorOk = false;
    // A plain "25" has one part and needs no denominator. With two parts the flag is set by the
    // conversion, and with more it stays false, so "1/2/3" gives none.
    bool denominatorOk = parts.size() == 1;
    const double numerator = parts.value(0).toDouble(&numeratorOk);
    const double denominator = parts.size() == 2 ? parts[1].toDouble(&denominatorOk) : 1.0;
    if (!numeratorOk || !denominatorOk || !(denominator > 0)) {
        return std::nullopt;
    }
    const double rate = numerator / denominator;
    return std::isfinite(rate) && rate > 0 ? std::optional<double>(rate) : std::nullopt;
}

}  // namespace

// Describes the first video stream that is not cover art, and none when its size is unusable.
// Frame rate and bitrate may each be missing without spoiling the result.
std::optional<VideoStreamInfo> FfmpegService::videoStreamFromProbe(const Json& info) {
    const Json* streams = member(info, "streams");
    if (streams == nullptr || !streams->is_array()) {
        return std::nullopt;
    }
    const Json* video = nullptr;
    double audioBits = 0;
    for (const Json& stream : *streams) {
        const Json* type = member(stream, "codec_type");
        if (type == nullptr || !type->is_string()) {
            continue;
        }
        if (type->get<std::string>() == "audio") {
            // The sound of all audio streams is summed over the whole list, because audio may come
            // after the video. A stream that states no bitrate adds 0.
            audioBits += bitsPerSecond(stream).value_or(0);
        } else if (type->get<std::string>() == "video" && video == nullptr &&
                   !isAttachedPicture(stream)) {
            video = &stream;
        }
    }
    if (video == nullptr) {
        return std::nullopt;
    }
    // The chosen stream is wrapped as the only one of a small document, so dimensionsFromProbe()
    // applies its range checks and rotation to this stream and cannot pick another.
    const auto size = dimensionsFromProbe(Json{{"streams", Json::array({*video})}});
    if (!size) {
        return std::nullopt;
    }
    VideoStreamInfo result{*size, rateOf(*video, "avg_frame_rate"), std::nullopt};
    if (!result.frameRate) {
        // The average rate is preferred; this one steps in when the average is absent or "0/0".
        result.frameRate = rateOf(*video, "r_frame_rate");
    }
    // Matroska and WebM keep no bitrate per stream; the file's, less its sound, stands in.
    std::optional<double> bits = bitsPerSecond(*video);
    if (!bits) {
        if (const Json* format = member(info, "format")) {
            // A file at 5000000 bits per second with 128000 of sound leaves 4872000, reported as
            // 4872 kbps. When the sound is as large as the whole, no estimate is made.
            if (const auto whole = bitsPerSecond(*format); whole && *whole > audioBits) {
                bits = *whole - audioBits;
            }
        }
    }
    // Below this bound the value in kbps is at most 10000000, which fits an int.
    if (bits && *bits < 1e10) {
        result.bitRateKbps = static_cast<int>(std::llround(*bits / 1000.0));
    }
    return result;
}

// Finds the first attached picture with a usable index. The index is ffprobe's number for the
// stream within the whole file, not its place among the video streams, so anyone who selects the
// picture by it must count the same way.
std::optional<CoverArt> FfmpegService::coverArtFromProbe(const Json& info) {
    const Json* streams = member(info, "streams");
    if (streams == nullptr || !streams->is_array()) {
        return std::nullopt;
    }
    for (const Json& stream : *streams) {
        const Json* type = member(stream, "codec_type");
        const auto index = number(stream, "index");
        const Json* codec = member(stream, "codec_name");
        if (type == nullptr || !type->is_string() || type->get<std::string>() != "video" ||
            !isAttachedPicture(stream) || !index || *index < 0 || *index > 1e6) {
            continue;
        }
        // A missing codec name does not disqualify the picture; the name is then an empty text.
        return CoverArt{static_cast<int>(*index),
                        codec != nullptr && codec->is_string()
                            ? QString::fromStdString(codec->get<std::string>())
                            : QString()};
    }
    return std::nullopt;
}

std::optional<VideoStreamInfo> FfmpegService::probeVideoStream(const QString& path) {
    const auto info = _probe(path);
    return info ? videoStreamFromProbe(*info) : std::nullopt;
}

// Like the other probe methods, this starts its own ffprobe, so a caller that wants several facts
// about one file pays for one process per question.
std::optional<CoverArt> FfmpegService::probeCoverArt(const QString& path) {
    const auto info = _probe(path);
    return info ? coverArtFromProbe(*info) : std::nullopt;
}
