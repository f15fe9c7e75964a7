/*
 * Checks what CapabilityService answers when asked whether an output format can be made. The
 * Capabilities fixture builds one service over fakes for ffmpeg, libheif and text recognition; a
 * test sets fields on the fakes and then asks through ask(), which calls resolve(). The service
 * remembers its answers, so the fakes have to be set before the first question about a given input
 * and output. The RealEngine tests drop the fakes and depend on the ffmpeg, libvips and vips
 * command installed on the machine.
 */
#include "services/capability/capability_service.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <atomic>

#include "models/format_registry.h"
#include "services/conversion/converter_service.h"
#include "support/image_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

// An engine whose encoder and decoder lists are what the test says, counting how often it
// is asked and from which thread.
class CannedEngine : public FfmpegService {
public:
    QSet<QString> encoderList;
    QSet<QString> decoderList;
    // Affects encoders() alone: decoders() still returns its list when this is set.
    bool listingFails = false;
    // Atomic, as is listedOn, because the warm-up test has the list read on another thread while
    // the test thread looks at the results.
    std::atomic<int> encoderListings = 0;
    std::atomic<Qt::HANDLE> listedOn = nullptr;

    QSet<QString> encoders() override {
        // Counted before the possible throw, so a listing that fails is counted too.
        ++encoderListings;
        listedOn = QThread::currentThreadId();
        if (listingFails) {
            throw ConversionException(QStringLiteral("The media engine could not run."));
        }
        return encoderList;
    }
    QSet<QString> decoders() override { return decoderList; }
};

// With its defaults this stands for a machine whose libheif can do nothing, so HEIC and AVIF are
// either refused or left to the media engine's lists.
class CannedHeif : public HeifSupport {
public:
    bool write = false;
    bool writeAvif = false;
    bool read = false;
    bool canWriteHeic() override { return write; }
    bool canWriteAvif() override { return writeAvif; }
    bool canReadHeif() override { return read; }
};

class CannedOcr : public OcrEngine {
public:
    bool available = true;
    // Separate from available, so that a test can have an engine that is missing but gives no
    // reason, which makes the service use its own text.
    std::optional<QString> reason;
    bool isAvailable() override { return available; }
    std::optional<QString> unavailableReason() const override { return reason; }
    OcrPage recognize(const QString&, const QString&) override { return {}; }
    OcrPage recognizePicture(const QImage&, const PictureJob&) override { return {}; }
};

// Every encoder the product names, except the two H.264 encoders.
QSet<QString> everythingButH264() {
    return {"libmp3lame", "aac",     "pcm_s16le",  "flac", "libvorbis", "libopus",
            "libvpx-vp9", "libwebp", "libaom-av1", "tiff", "bmp",       "gif"};
}

// A quarter turn is enough for the options to count as edits. A default ImageOptions does not
// count, as the WebP test below shows.
ImageOptions rotated() {
    return ImageOptions{}.copyWith({.rotationDegrees = 90});
}

class Capabilities : public ::testing::Test {
protected:
    std::shared_ptr<CannedEngine> engine = std::make_shared<CannedEngine>();
    std::shared_ptr<CannedHeif> heif = std::make_shared<CannedHeif>();
    CannedOcr ocr;
    // Declared last because it is built from the three members above. Members are destroyed in
    // reverse order, so the service also goes before the engine and the OCR object it was given.
    CapabilityService service{*engine, &ocr, heif};

    FormatAvailability ask(MediaKind kind, const QString& input, const QString& output,
                           const std::optional<ImageOptions>& options = std::nullopt) {
        return service.resolve(options, input, kind, output);
    }
};

// One question and its expected answer. The reason doubles as the expected availability: no value
// means available, a text means refused with exactly that text.
struct Case {
    const char* title;
    MediaKind kind;
    const char* input;
    const char* output;
    std::optional<QString> reason;  // none: available
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failing row is then shown by its title instead of its raw bytes.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.title;
}

class CannedListWithoutH264 : public Capabilities, public ::testing::WithParamInterface<Case> {};

TEST_P(CannedListWithoutH264, AnswersEachOutput) {
    engine->encoderList = everythingButH264();
    // The HEVC decoder is listed on purpose: the row with HEIC input still expects a refusal,
    // because the fake libheif cannot read and a decoder in the media engine does not make up for
    // that.
    engine->decoderList = {"h264", "hevc"};
    const Case& row = GetParam();
    const FormatAvailability answer = ask(row.kind, row.input, row.output);
    EXPECT_EQ(answer.formatId, QString(row.output));
    EXPECT_EQ(answer.available, !row.reason.has_value());
    EXPECT_EQ(answer.reason, row.reason);
}

const QString noH264 = QStringLiteral("This build has no libopenh264 or libx264 encoder.");

// The mp4 and mov rows fail through the encoder list, the two heic rows through the fake libheif
// whose flags are all false. The others must pass with the same fakes, which shows that a missing
// encoder blocks just the outputs that need it.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CannedListWithoutH264,
    ::testing::Values(
        Case{"mp4 needs an H.264 encoder", MediaKind::video, "mkv", "mp4", noH264},
        Case{"mov needs an H.264 encoder", MediaKind::video, "mp4", "mov", noH264},
        Case{"webm has VP9", MediaKind::video, "mp4", "webm", {}},
        Case{"gif from video needs no check", MediaKind::video, "mp4", "gif", {}},
        Case{"audio from video", MediaKind::video, "mp4", "mp3", {}},
        Case{"opus", MediaKind::audio, "wav", "opus", {}},
        Case{"png to jpg needs no media engine", MediaKind::image, "png", "jpg", {}},
        Case{"heic output without an HEVC encoder", MediaKind::image, "png", "heic",
             QStringLiteral(
                 "HEIC output needs libheif with an HEVC encoder (x265) on this computer.")},
        Case{"heic input cannot be read", MediaKind::image, "heic", "jpg",
             QStringLiteral("Reading HEIC on Linux needs libheif with an HEVC or AV1 decoder.")},
        Case{"pictures to pdf", MediaKind::image, "jpg", "pdf", {}},
        Case{"documents to docx", MediaKind::document, "md", "docx", {}}));

TEST_F(Capabilities, EitherH264EncoderMakesMp4Available) {
    engine->encoderList = everythingButH264() + QSet<QString>{"libx264"};
    EXPECT_TRUE(ask(MediaKind::video, "mkv", "mp4").available);
    EXPECT_TRUE(ask(MediaKind::video, "mkv", "mov").available);
}

TEST_F(Capabilities, EditsAreAnsweredAndCachedSeparately) {
    // Without edits the system codec writes WebP; with edits only the media engine can, and
    // this one has no WebP encoder.
    engine->encoderList = {"libx264"};
    // The key is kind, input and output, with a suffix for edits. Without that suffix the plain
    // answer for jpg to webp, which is yes, would be handed out for a rotated picture, where it is
    // no.
    EXPECT_EQ(CapabilityService::cacheKey(MediaKind::image, "jpg", "webp", true),
              "image:jpg>webp:edited");
    // Options are passed here but hold no edit, so this is the same question as one without
    // options.
    const FormatAvailability plain = ask(MediaKind::image, "jpg", "webp", ImageOptions{});
    const FormatAvailability edited = ask(MediaKind::image, "jpg", "webp", rotated());
    EXPECT_TRUE(plain.available);
    EXPECT_EQ(edited.reason, QString("This build has no libwebp encoder."));

    const auto cached = service.cachedAll(rotated(), "jpg", MediaKind::image, {"webp"});
    ASSERT_TRUE(cached.has_value());
    EXPECT_FALSE(cached->front().available);
    // One output that has not been asked about, here png, makes the whole lookup come back without
    // a value instead of with a partial list.
    EXPECT_FALSE(service.cachedAll(rotated(), "jpg", MediaKind::image, {"webp", "png"}));

    // Changing the fake this late works because jpg to heic has not been asked yet, so no earlier
    // answer is in the way.
    heif->write = true;
    EXPECT_TRUE(ask(MediaKind::image, "jpg", "heic").available);
    // The libheif writer that served the plain picture does not help a rotated one. AVIF differs:
    // there a rotated picture is still accepted through libheif, as a later test checks.
    EXPECT_EQ(ask(MediaKind::image, "jpg", "heic", rotated()).reason,
              QString("This device has no encoder for HEIC."));
}

TEST_F(Capabilities, OnlyMediaEngineOutputsAskForTheEncoderList) {
    engine->encoderList = {"libx264"};
    ask(MediaKind::image, "png", "jpg");
    ask(MediaKind::image, "png", "gif");
    // Zero listings shows that jpg and gif pictures are decided without running the media engine.
    // The avif question that follows is the first to need the list, since writeAvif is false.
    EXPECT_EQ(engine->encoderListings, 0);
    EXPECT_EQ(ask(MediaKind::image, "png", "avif").reason,
              QString("This build has no libaom-av1 encoder."));
    EXPECT_EQ(engine->encoderListings, 1);
    // Answers are kept for the life of the process, even when the engine changes.
    engine->encoderList = {"libaom-av1"};
    // The list now has the encoder, yet the remembered refusal is returned and the count stays at
    // 1.
    EXPECT_FALSE(ask(MediaKind::image, "png", "avif").available);
    EXPECT_EQ(engine->encoderListings, 1);
}

TEST_F(Capabilities, AvifNeedsTheMediaEngineOnlyWithoutLibheifsAv1Encoder) {
    // The list lacks libaom-av1, so a yes can come from libheif alone. The count of zero at the
    // end confirms that the list was not even read.
    engine->encoderList = {"libx264"};
    heif->writeAvif = true;
    EXPECT_TRUE(ask(MediaKind::image, "png", "avif").available);
    EXPECT_TRUE(ask(MediaKind::image, "jpg", "avif", rotated()).available);
    EXPECT_EQ(engine->encoderListings, 0);
}

// The pair holds a decoder name and whether it is to be accepted as an AV1 decoder.
class AvifDecoders : public Capabilities,
                     public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(AvifDecoders, AvifInputWithoutLibheifNeedsAnAv1Decoder) {
    engine->encoderList = everythingButH264();
    engine->decoderList = {"h264", GetParam().first};
    const FormatAvailability answer = ask(MediaKind::image, "avif", "png");
    EXPECT_EQ(answer.available, GetParam().second);
    if (!GetParam().second) {
        EXPECT_EQ(answer.reason,
                  QString("Reading AVIF on Linux needs libheif with an HEVC or AV1 decoder."));
    }
}

// The name libdav1d contains the letters av1 and is still expected to be refused, so a plain
// substring search would fail that row. The accepted names have av1 as the whole name, after lib,
// or before an underscore.
INSTANTIATE_TEST_SUITE_P(Names, AvifDecoders,
                         ::testing::Values(std::pair{"av1", true}, std::pair{"libav1", true},
                                           std::pair{"av1_dec", true}, std::pair{"libdav1d", false},
                                           std::pair{"hevc", false}));

TEST_F(Capabilities, LibheifReadsHeifInputs) {
    heif->read = true;
    // Neither an HEVC nor an AV1 decoder is listed, so both answers rest on heif->read.
    engine->decoderList = {"h264"};
    EXPECT_TRUE(ask(MediaKind::image, "heic", "jpg").available);
    EXPECT_TRUE(ask(MediaKind::image, "avif", "png").available);
}

// A listing that throws must not escape from resolve(). Not knowing is answered with available,
// because a refusal would block outputs that may well work.
TEST_F(Capabilities, AnEngineThatCannotListIsGivenTheBenefitOfTheDoubt) {
    engine->listingFails = true;
    EXPECT_TRUE(ask(MediaKind::video, "mkv", "mp4").available);
    EXPECT_TRUE(ask(MediaKind::audio, "wav", "opus").available);
    engine->listingFails = false;
    engine->encoderList = {};  // an empty list cannot be told either
    // Asks for flac, not opus again, since opus already has a remembered answer that would hide
    // the effect of the empty list.
    EXPECT_TRUE(ask(MediaKind::audio, "wav", "flac").available);
}

TEST_F(Capabilities, TextRecognitionOutputsFollowTheEngine) {
    ocr.available = false;
    ocr.reason = QStringLiteral("Text recognition needs the Tesseract library (libtesseract5).");
    // The engine's own reason is passed on unchanged. Plain txt from a pdf stays available because
    // it does not need recognition, whereas txt from a picture below does.
    EXPECT_EQ(ask(MediaKind::document, "pdf", "pdfocr").reason, ocr.reason);
    EXPECT_TRUE(ask(MediaKind::document, "pdf", "txt").available);

    // The engine is still unavailable but now silent, which brings out the service's general text.
    ocr.reason.reset();
    EXPECT_EQ(ask(MediaKind::image, "png", "txt").reason,
              QString("Text recognition is not available here."));

    // No engine at all is a third case with its own wording, distinct from an engine that is
    // present but unavailable.
    CapabilityService withoutOcr(*engine, nullptr, heif);
    EXPECT_EQ(withoutOcr.resolve({}, "png", MediaKind::image, "pdfocr").reason,
              QString("This build does not include text recognition."));
}

TEST_F(Capabilities, ResolveAllKeepsTheOfferedOrder) {
    engine->encoderList = everythingButH264();
    const QStringList offered = FormatRegistry::outputIdsFor(MediaKind::video, "mkv");
    const auto answers = service.resolveAll({}, "mkv", MediaKind::video, offered);
    // Has to be an ASSERT: the loop below indexes answers by the positions in offered.
    ASSERT_EQ(answers.size(), std::size_t(offered.size()));
    for (int i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(answers[i].formatId, offered[i]);
        EXPECT_EQ(answers[i].available, offered[i] != "mp4" && offered[i] != "mov");
    }
}

TEST_F(Capabilities, ConverterServiceWarmsUpOffTheCallingThread) {
    engine->encoderList = {"libx264"};
    ConverterService converters(&service);
    QFuture<void> warmUp = converters.warmUp();
    // The count and the thread are written by the background work, so they are read after it has
    // finished. One listing is expected for the whole warm-up.
    warmUp.waitForFinished();
    EXPECT_EQ(engine->encoderListings, 1);
    EXPECT_NE(engine->listedOn.load(), QThread::currentThreadId());
}

// The real media engine of this machine: Debian's ffmpeg has no OpenH264, so MP4 and MOV
// are available through libx264, and every other product encoder is there.
TEST(RealEngine, OffersEveryOutputOfAVideoAndAnAudioFile) {
    FfmpegService ffmpeg;
    const QSet<QString> listed = ffmpeg.encoders();
    // A precondition of the machine: without libx264 the test stops here instead of failing once
    // for mp4 and again for mov.
    ASSERT_TRUE(listed.contains("libx264"));
    CapabilityService service(ffmpeg, nullptr, std::make_shared<LibvipsHeifSupport>());
    service.warmUp();
    for (const QString& output : FormatRegistry::outputIdsFor(MediaKind::video, "mkv")) {
        const FormatAvailability answer = service.resolve({}, "mkv", MediaKind::video, output);
        EXPECT_TRUE(answer.available)
            << output.toStdString() << ": " << answer.reason.value_or("").toStdString();
    }
    for (const QString& output : FormatRegistry::outputIdsFor(MediaKind::audio, "wav")) {
        EXPECT_TRUE(service.resolve({}, "wav", MediaKind::audio, output).available)
            << output.toStdString();
    }
    EXPECT_TRUE(service.resolve(rotated(), "png", MediaKind::image, "webp").available);
    EXPECT_TRUE(service.resolve({}, "png", MediaKind::image, "avif").available);
}

// The HEIC and AVIF answers agree with what the vips command line manages on this machine.
TEST(RealEngine, HeifOutputsMatchWhatLibheifCanWrite) {
    TempFolder folder;
    const QString source =
        ImageFixtures::saveWithVips(ImageFixtures::photo(96, 64), folder.filePath("in.png"));
    // Gives true when vips ends within 60 seconds with exit code 0 and leaves a file that is not
    // empty. The bracketed suffix is how vips takes save options in a file name.
    const auto commandLineWrites = [&](const QString& name, const QString& compression) {
        QProcess vips;
        vips.start("vips",
                   {"copy", source,
                    folder.filePath(name) + QStringLiteral("[compression=%1]").arg(compression)});
        return vips.waitForFinished(60000) && vips.exitCode() == 0 &&
               QFile(folder.filePath(name)).size() > 0;
    };

    LibvipsHeifSupport heif;
    // Compared with the command line instead of with true, so a machine without an HEVC encoder
    // passes too, as long as both sides say no. Reading, checked last, is required outright.
    EXPECT_EQ(heif.canWriteHeic(), commandLineWrites("out.heic", "hevc"));
    EXPECT_EQ(heif.canWriteAvif(), commandLineWrites("out.avif", "av1"));
    EXPECT_TRUE(heif.canReadHeif());
}

}  // namespace
