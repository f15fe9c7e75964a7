/*
 * Makes small audio and video clips by running the ffmpeg program on its built-in lavfi sources,
 * and reads finished files back with ffprobe. The clip makers share one runner and report a failed
 * run as a non-fatal Google Test failure, so they return the path even when no clip was written.
 * The probe turns ffprobe's JSON into one flat record holding the first picture stream and the
 * first sound stream. The remaining helpers build a conversion request, list a folder, switch the
 * working folder for a scope and count ffmpeg children still running under this process.
 */
#include "support/media_clips.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "models/format_registry.h"
#include "utils/helpers.h"

namespace MediaClips {

namespace {

// Turns ffprobe's fraction text into a number: "30000/1001" gives about 29.97. Text without
// exactly one slash is read as a plain number, and a zero denominator such as "0/0" also lands
// there, fails to parse and gives 0 instead of dividing by zero.
double rational(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[1].toDouble() == 0) {
        return text.toDouble();
    }
    return parts[0].toDouble() / parts[1].toDouble();
}

}  // namespace

bool runFfmpeg(const QStringList& arguments, QString* error) {
    QProcess process;
    // With the null device as input, the child cannot wait for keys or take the test runner's own
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(
        QStringLiteral("ffmpeg"),
        QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                    QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-nostdin")} +
            arguments);
    // Waits up to two minutes. A false result covers a program that could not be started as well
    // as one still running; in the latter case the QProcess destructor kills it on return.
    const bool finished = process.waitForFinished(120'000);
    const bool ok =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // `error` is written only on failure, so after a success it keeps whatever the caller had in
    // it.
    if (!ok && error != nullptr) {
        *error = QString::fromUtf8(process.readAllStandardError());
    }
    return ok;
}

QString makeVideo(const QString& path, const VideoClip& clip) {
    const QString size = QStringLiteral("%1x%2").arg(clip.width).arg(clip.height);
    const QString seconds = QString::number(clip.seconds);
    // Noise wins when both noise and grain are set. It randomises only the brightness plane and
    // holds both colour planes at 128, which is neutral grey. The grain's `allf=t` makes the
    // pattern change from frame to frame, so the encoder cannot simply repeat it.
    const QString picture = clip.noise
                                ? QStringLiteral("nullsrc=s=%1:r=%2:d=%3,geq=random(1)*255:128:128")
                                      .arg(size)
                                      .arg(clip.fps)
                                      .arg(seconds)
                            : clip.grain ? QStringLiteral(
                                               "testsrc2=size=%1:rate=%2:duration=%3,"
                                               "noise=alls=12:allf=t")
                                               .arg(size)
                                               .arg(clip.fps)
                                               .arg(seconds)
                                         : QStringLiteral("testsrc=size=%1:rate=%2:duration=%3")
                                               .arg(size)
                                               .arg(clip.fps)
                                               .arg(seconds);
    QStringList arguments = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             picture};
    // The tone is a second input with the same length as the picture, so neither stream outlasts
    // the other by design. Inputs have to be listed before the encoding options that follow,
    // because ffmpeg applies options to the next file named.
    if (clip.audio) {
        arguments
            << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
            << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
    }
    // The test sources can deliver RGB, for which x264 would pick a 4:4:4 format that many players
    // refuse; yuv420p pins the common one.
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p");
    // Random pixels hardly compress, so a coarser quality than x264's default of 23 keeps the file
    // size down.
    if (clip.noise) {
        arguments << QStringLiteral("-crf") << QStringLiteral("30");
    }
    if (clip.audio) {
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
                  << QStringLiteral("64k");
    }
    // The engine keeps a rotation tag only when it copies a stream, so a rotated clip is
    // encoded first and then copied with the tag.
    const QString encoded = clip.rotation ? path + QStringLiteral(".upright.mp4") : path;
    arguments << encoded;
    QString error;
    EXPECT_TRUE(runFfmpeg(arguments, &error)) << error.toStdString();
    // This asks whether a rotation was given, not whether it is non-zero: a rotation of 0 also
    // takes the second pass. That pass copies the streams without encoding again, and the upright
    // intermediate is then removed so that only `path` stays in the folder.
    if (clip.rotation) {
        EXPECT_TRUE(runFfmpeg({QStringLiteral("-i"), encoded, QStringLiteral("-c"),
                               QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                               QStringLiteral("rotate=%1").arg(*clip.rotation), path},
                              &error))
            << error.toStdString();
        QFile::remove(encoded);
    }
    return path;
}

QString makeAudio(const QString& path, double seconds, int sampleRate) {
    QString error;
    EXPECT_TRUE(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                               .arg(sampleRate)
                               .arg(seconds),
                           path},
                          &error))
        << error.toStdString();
    return path;
}

// Gives no value when ffprobe fails, takes over a minute or prints no "format" object; output that
// is not JSON parses to an empty object and ends the same way.
std::optional<MediaInfo> probe(const QString& path) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                   QStringLiteral("json"), QStringLiteral("-show_format"),
                   QStringLiteral("-show_streams"), QStringLiteral("file:") + path});
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    if (!root.contains(QStringLiteral("format"))) {
        return std::nullopt;
    }
    MediaInfo info;
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    info.formatName = format.value(QStringLiteral("format_name")).toString();
    // ffprobe writes durations, bit rates and sample rates as JSON strings but width and height as
    // numbers, hence the two ways of reading. A missing entry becomes 0.
    info.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    info.bitRate = format.value(QStringLiteral("bit_rate")).toString().toLongLong();
    for (const auto& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        const bool attached = stream.value(QStringLiteral("disposition"))
                                  .toObject()
                                  .value(QStringLiteral("attached_pic"))
                                  .toInt() != 0;
        // Cover art is reported as a video stream too, so it is tested first; otherwise a song's
        // cover would fill in the video codec and size. The empty codec checks below make the
        // first stream of each kind win.
        if (type == QLatin1String("video") && attached) {
            info.hasCoverArt = true;
        } else if (type == QLatin1String("video") && info.videoCodec.isEmpty()) {
            info.videoCodec = stream.value(QStringLiteral("codec_name")).toString();
            info.width = stream.value(QStringLiteral("width")).toInt();
            info.height = stream.value(QStringLiteral("height")).toInt();
            info.frameRate = rational(stream.value(QStringLiteral("avg_frame_rate")).toString());
            info.videoBitRate = stream.value(QStringLiteral("bit_rate")).toString().toLongLong();
        } else if (type == QLatin1String("audio") && info.audioCodec.isEmpty()) {
            info.audioCodec = stream.value(QStringLiteral("codec_name")).toString();
            info.sampleRate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
            info.sampleFormat = stream.value(QStringLiteral("sample_fmt")).toString();
            info.audioBitRate = stream.value(QStringLiteral("bit_rate")).toString().toLongLong();
        }
    }
    return info;
}

ConversionRequest requestFor(const QString& inputPath, const QString& outputId,
                             const ConversionOptions& options, const QString& outputFolder,
                             const QString& tempFolder) {
    ConversionRequest request;
    const auto input = FileInfo::tryFromPath(inputPath);
    EXPECT_TRUE(input.has_value()) << inputPath.toStdString();
    // The expectation above does not stop the function, so the optional is tested again before it
    // is dereferenced.
    if (input) {
        request.input = *input;
    }
    const FormatSpec* spec = FormatRegistry::spec(outputId);
    // An id the registry does not know serves as the extension itself.
    const QString extension = spec != nullptr ? spec->primaryExtension() : outputId;
    request.outputFormatId = outputId;
    request.options = options;
    request.outputPath = QDir(outputFolder)
                             .filePath(Helpers::splitExtension(request.input.name).first +
                                       QLatin1Char('.') + extension);
    request.tempDirectory = tempFolder;
    return request;
}

QStringList folderEntries(const QString& folder) {
    // Sorting by name gives a fixed order, so a test can compare the whole list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The old folder is stored before the switch. The working folder belongs to the whole process, so
// nested objects must end in reverse order, as scoped variables do, for the first folder to come
// back.
CurrentDirectory::CurrentDirectory(const QString& path) : previous_(QDir::currentPath()) {
    QDir::setCurrent(path);
}

CurrentDirectory::~CurrentDirectory() {
    QDir::setCurrent(previous_);
}

// Walks Linux's /proc and counts direct children only; a process started by a child has another
// parent id and is left out.
int liveEngineChildren() {
    const QString self = QString::number(::getpid());
    int count = 0;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process can end between the listing and this open, so a missing file is skipped and
        // not treated as an error.
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (comm) state ppid …"; the name may hold spaces, so split after the last ')'.
        const QString text = QString::fromUtf8(stat.readAll());
        const qsizetype open = text.indexOf(QLatin1Char('('));
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open) {
            continue;
        }
        // For "812 (ffmpeg) S 640 …" the brackets are at 4 and 11, so the name is the 6 characters
        // from 5. The rest starts at 13, past the bracket and a space, giving "S" as state and
        // "640" as parent id.
        const QString name = text.mid(open + 1, close - open - 1);
        const QStringList rest = text.mid(close + 2).split(QLatin1Char(' '));
        if (rest.size() < 2) {
            continue;
        }
        // Z is a zombie, ended but not yet collected by its parent, and X is dead; neither is
        // still working.
        const bool ended = rest[0] == QLatin1String("Z") || rest[0] == QLatin1String("X");
        if (name == QLatin1String("ffmpeg") && rest[1] == self && !ended) {
            ++count;
        }
    }
    return count;
}

}  // namespace MediaClips
