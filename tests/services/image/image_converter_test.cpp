// ImageConverter on real pictures with the real engines: which engines a conversion plans and
// falls back to, the messages of every failure, metadata warnings, and pictures to PDF.
#include "services/image/image_converter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "models/format_registry.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/ocr/ocr_route.h"
#include "support/document_test_support.h"
#include "support/image_fixtures.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace ImageFixtures;

// The real media engine, with a record of every run it was asked for.
class RecordingFfmpeg : public FfmpegService {
public:
    // The arguments are stored before the real run starts, so a run that fails or throws is
    // counted as well. Tests rely on this when they expect exactly one run from a conversion that
    // ends in an error.
    FfmpegResult run(const QStringList& arguments, const CancelToken& token,
                     const FractionReceiver& onProgress, const RunOptions& options) override {
        runs.append(arguments);
        return FfmpegService::run(arguments, token, onProgress, options);
    }
    QList<QStringList> runs;
};

// Stands in for text recognition: it notes what it was asked for and answers with a fixed result
// naming the requested output path, without creating a file there.
class RecordingOcr : public OcrRoute {
public:
    ConversionResult run(const ConversionRequest& request, bool searchable,
                         int pageLimit) override {
        calls.append({request.outputFormatId, searchable, pageLimit});
        return {{request.outputPath}, 1, {}};
    }
    // The parts of a request that the text recognition test checks, copied out because the request
    // itself does not outlive the call.
    struct Call {
        QString outputId;
        bool searchable = false;
        int pageLimit = 0;
    };
    QList<Call> calls;
};

class ImageConverterTest : public ::testing::Test {
protected:
    // Outputs and temporary files go to two separate folders, so a test can check for leftovers in
    // one without seeing the results in the other.
    ConversionRequest request(const QString& input, const QString& outputId,
                              const ImageOptions& options = {}) const {
        return MediaClips::requestFor(input, outputId, options, outputs.path(), temp.path());
    }

    // Uses the fixture's converter, which has no text recognition route. Exceptions pass straight
    // through to the test.
    ConversionResult convert(const ConversionRequest& request) {
        return converter.convert(request);
    }

    // Runs a conversion that must fail and returns its exception's texts.
    template <typename Expected>
    std::pair<QString, QString> failure(const ConversionRequest& request) {
        // The expected type is caught first, along with types derived from it. A missing hint is
        // turned into an empty QString, so tests write QString() where no hint should be given.
        // Another standard exception, or none at all, records a test failure and returns two empty
        // texts, which then also fail the caller's comparison.
        try {
            converter.convert(request);
        } catch (const Expected& error) {
            return {error.message(), error.hint().value_or(QString())};
        } catch (const std::exception& error) {
            ADD_FAILURE() << "unexpected exception: " << error.what();
            return {};
        }
        ADD_FAILURE() << "the conversion did not fail";
        return {};
    }

    // Used after conversions to show that intermediate files were removed, on success as well as
    // on failure.
    QStringList temporaryFiles() const { return MediaClips::folderEntries(temp.path()); }
    QStringList outputFiles() const { return MediaClips::folderEntries(outputs.path()); }

    TempFolder inputs;
    TempFolder outputs;
    TempFolder temp;
    RecordingFfmpeg ffmpeg;
    // Declared after ffmpeg because it is built with that object and works through it; members are
    // created in this order and destroyed in reverse. The null second argument means that no text
    // recognition route exists.
    ImageConverter converter{ffmpeg, nullptr};
};

// The file exists while the request is built and is removed only afterwards, so it is the
// conversion that finds it missing. The empty file has the same exception type but its own message
// and a hint.
TEST_F(ImageConverterTest, ChecksTheInputFirst) {
    const QString gone = inputs.write("gone.jpg");
    const ConversionRequest missing = request(gone, "png");
    QFile::remove(gone);
    EXPECT_EQ(failure<UnreadableInputException>(missing),
              std::pair(QString("The source file is no longer there."), QString()));
    EXPECT_EQ(failure<UnreadableInputException>(request(inputs.write("empty.jpg", {}), "png")),
              std::pair(QString("The source file is empty."),
                        QString("It may not have finished copying.")));
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
}

// For a JPEG source, each of these outputs has the native or the built-in engine ahead of ffmpeg
// in its plan. An empty run list therefore shows that one of those two did the work and that no
// fallback happened unnoticed.
TEST_F(ImageConverterTest, PlainConversionsNeedNoMediaEngine) {
    const QString jpeg = saveJpeg(quadrants(64, 48), inputs.filePath("photo.jpg"));
    for (const char* output : {"png", "jpg", "webp", "heic", "bmp", "gif", "tiff"}) {
        const ConversionResult result = convert(request(jpeg, output));
        ASSERT_EQ(result.outputPaths.size(), 1) << output;
        EXPECT_EQ(QFileInfo(result.primaryPath()).suffix(),
                  FormatRegistry::spec(output)->primaryExtension());
        // The reported size must be that of the finished file on disk.
        EXPECT_EQ(result.outputBytes, QFileInfo(result.primaryPath()).size()) << output;
        EXPECT_TRUE(result.warnings.isEmpty()) << output;
        // quadrantNames lists the corners as top left, top right, bottom left, bottom right. The
        // untouched test picture is red, green, blue and white, hence "RGBW".
        EXPECT_EQ(quadrantNames(result.primaryPath()), "RGBW") << output;
    }
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, HeicWithEditsIsEditedByTheBuiltinEngine) {
    const QString heic = saveHeif(quadrants(64, 48), inputs.filePath("phone.heic"));
    // Without edits the desktop codec reads and writes it.
    EXPECT_EQ(quadrantNames(convert(request(heic, "png")).primaryPath()), "RGBW");

    // With a crop libvips decodes it through libheif and cuts it itself.
    const ImageOptions crop = ImageOptions{}.copyWith({.crop = ImageCrop{0.5, 0, 0.5, 1}});
    // The crop starts halfway across and takes half the width and the full height, so 64x48
    // becomes 32x48. What remains is the right half, green above white, which reads "GGWW".
    const ConversionResult cropped = convert(request(heic, "png", crop));
    EXPECT_EQ(sizeOf(cropped.primaryPath()), QSize(32, 48));
    EXPECT_EQ(quadrantNames(cropped.primaryPath()), "GGWW");
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

// AVIF pictures as phones and avifenc store them: turned (irot), mirrored (imir) or cut into
// tiles (grid). libheif applies all three, so every engine sees the upright picture.
TEST_F(ImageConverterTest, TransformedAvifsDecodeUpright) {
    // Grid tiles must be at least 64 pixels on a side.
    const QString png = saveWithVips(quadrants(256, 192), inputs.filePath("q.png"));
    // Two by two tiles of a 256x192 picture are 128x96 each, above that minimum. For the turned
    // case, a quarter turn anticlockwise brings the green top right corner to the top left and
    // white to the top right, so RGBW becomes GWRB and the sides swap to 192x256.
    const struct {
        const char* name;
        QStringList arguments;
        QSize size;
        const char* quadrants;
    } cases[] = {
        // irot 1 turns the shown picture a quarter anticlockwise.
        {"turned", {"--irot", "1"}, {192, 256}, "GWRB"},
        {"mirrored", {"--imir", "1"}, {256, 192}, "GRWB"},
        {"tiled", {"--grid", "2x2"}, {256, 192}, "RGBW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString avif = inputs.filePath(QStringLiteral("%1.avif").arg(c.name));
        // The low quantizer range keeps the quality high, so the corner colours stay recognisable
        // after compression, and the high speed setting keeps the encoding short. The options for
        // each case follow, then input and output.
        QStringList arguments = {"--min", "0", "--max", "10", "-s", "9"};
        arguments << c.arguments << png << avif;
        ASSERT_EQ(DocumentTestSupport::run("avifenc", arguments).exitCode, 0);
        // PNG and JPEG have the native engine first in their plan, while TIFF starts with the
        // built-in one, so the stored transforms are checked on more than one decoding path.
        for (const char* output : {"png", "jpg", "tiff"}) {
            const ConversionResult result = convert(request(avif, output));
            EXPECT_EQ(sizeOf(result.primaryPath()), c.size) << output;
            EXPECT_EQ(quadrantNames(result.primaryPath()), c.quadrants) << output;
        }
        // A rotation on top of the stored one: edits start from the upright picture.
        const ConversionResult turned =
            convert(request(avif, "webp", ImageOptions{}.rotatedBy(180)));
        EXPECT_EQ(sizeOf(turned.primaryPath()), c.size);
        // A half turn swaps the first corner with the last and the second with the third, which is
        // the same as reading the string backwards: GWRB becomes BRWG. The size stays as it was.
        QString reversed = c.quadrants;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(quadrantNames(turned.primaryPath()), reversed);
    }
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

// HEIC has only the native engine to write it, and that engine is left out for edits and
// stretches, so the plan is empty and the conversion must be refused without a run or an output
// file.
TEST_F(ImageConverterTest, EditsNoEngineCanApply) {
    const QString png = saveWithVips(quadrants(32, 24), inputs.filePath("p.png"));
    const QString heicHint =
        "HEIC cannot be cropped or flipped by any engine here. Try JPEG, PNG or WebP, or undo "
        "the crop.";
    EXPECT_EQ(
        failure<UnsupportedFormatException>(request(png, "heic", ImageOptions{}.rotatedBy(90))),
        std::pair(QString("This device cannot create HEIC files with these edits."), heicHint));
    EXPECT_EQ(
        failure<UnsupportedFormatException>(
            request(png, "heic", ImageOptions{}.copyWith({.flipHorizontal = true}))),
        std::pair(QString("This device cannot create HEIC files with these edits."), heicHint));
    // Fitting 32x24 into 10x10 without keeping the aspect ratio distorts the picture, which also
    // excludes the native engine. The hint is the general one here, because there is no crop, flip
    // or rotation to undo.
    const ImageOptions stretch = ImageOptions{}.copyWith({.resizeMode = ResizeMode::dimensions,
                                                          .width = 10,
                                                          .height = 10,
                                                          .keepAspectRatio = false});
    EXPECT_EQ(failure<UnsupportedFormatException>(request(png, "heic", stretch)),
              std::pair(QString("This device cannot create HEIC files with these edits."),
                        QString("Try JPEG or PNG instead.")));
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

// PNG to AVIF has ffmpeg last in its plan, so the empty run list shows that an earlier engine
// wrote the file. The pixel checks then confirm that the alpha channel survived the lossy
// encoding.
TEST_F(ImageConverterTest, AvifIsWrittenByLibheifWithItsTransparency) {
    const QString png = makeTransparentPng(inputs.filePath("logo.png"));
    const ConversionResult result = convert(request(png, "avif"));
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(result.warnings.isEmpty());
    const vips::VImage written =
        vips::VImage::new_from_file(QFile::encodeName(result.primaryPath()).constData());
    // libvips picks its loader by the content of the file, so the loader's name shows that a real
    // HEIF-family file was written and not just a name ending in avif.
    EXPECT_EQ(QLatin1String(written.get_string("vips-loader")), QLatin1String("heifload"));
    ASSERT_TRUE(written.has_alpha());
    // The transparent half stays transparent; the pixels under it do not show.
    EXPECT_LT(written.extract_band(3).extract_area(40, 0, 24, 48).max(), 8);
    // Both areas are 24 pixels wide and stay 8 pixels away from the edge at x = 32, where
    // compression blurs the alpha. The limits of 8 and 247 leave room for small coding errors.
    EXPECT_GT(written.extract_band(3).extract_area(0, 0, 24, 48).min(), 247);
    EXPECT_TRUE(near(*colourAt(result.primaryPath(), 0.25, 0.5), red));

    // Edits go through the built-in engine, which writes AVIF with libheif too.
    const QString jpeg = saveJpeg(quadrants(64, 48), inputs.filePath("q.jpg"));
    // A quarter turn clockwise makes 48x64 out of 64x48 and moves blue to the top left and red to
    // the top right, giving BRWG.
    const ConversionResult turned = convert(request(jpeg, "avif", ImageOptions{}.rotatedBy(90)));
    EXPECT_EQ(sizeOf(turned.primaryPath()), QSize(48, 64));
    EXPECT_EQ(quadrantNames(turned.primaryPath()), "BRWG");
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, MediaEngineAppliesTheSameEditsAndSizes) {
    // WebP with edits is the media engine's; PNG with edits the built-in engine's. Both must
    // give the same picture.
    const QString jpeg =
        saveJpeg(quadrants(80, 60), inputs.filePath("side.jpg"), {.orientation = 6});
    // Orientation 6 turns the stored 80x60 into an upright 60x80. The rotation brings it back to
    // 80x60, the flip leaves the size alone, and 50 percent gives 40x30. The flip acts on the
    // turned picture, so doing it before the rotation would give another pattern.
    const ImageOptions edits = ImageOptions{}.copyWith({.resizeMode = ResizeMode::percent,
                                                        .percent = 50,
                                                        .rotationDegrees = 90,
                                                        .flipVertical = true});
    const QString webp = convert(request(jpeg, "webp", edits)).primaryPath();
    const QString png = convert(request(jpeg, "png", edits)).primaryPath();
    // One run for two conversions: the WebP used the media engine and the PNG did not. A count of
    // two would mean that the PNG had fallen back to it as well, and the comparison below would no
    // longer be between two engines.
    EXPECT_EQ(ffmpeg.runs.size(), 1);
    // Upright BRWG, turned 90° → WBGR, mirrored top to bottom → GRWB; 80x60 at 50 %.
    EXPECT_EQ(quadrantNames(webp), "GRWB");
    EXPECT_EQ(quadrantNames(png), "GRWB");
    EXPECT_EQ(sizeOf(webp), QSize(40, 30));
    EXPECT_EQ(sizeOf(png), QSize(40, 30));
}

// Under a JPEG name the failure is final and ffmpeg is not tried, although it stands in the plan
// for both outputs. The same kind of content under a HEIC name does reach ffmpeg, as
// WhenEveryEngineFailsTheFirstFailureIsShown checks.
TEST_F(ImageConverterTest, DamagedPicturesStopAtTheBuiltinDecoder) {
    const QString broken = inputs.write("broken.jpg", QByteArray(3000, 'z'));
    for (const char* output : {"png", "bmp"}) {
        EXPECT_EQ(failure<UnreadableInputException>(request(broken, output)),
                  std::pair(QString("This image could not be decoded."),
                            QString("The file may be damaged, or use a format this device "
                                    "cannot read.")));
    }
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

// The number of frames libvips finds in a picture file, and the display time of each.
struct Frames {
    int count = 0;
    // Stays empty when the file carries no delay field, as with a still picture.
    std::vector<int> delays;  // milliseconds
};

Frames framesOf(const QString& path) {
    // Setting n to -1 asks libvips for all pages instead of only the first. Single-image formats
    // may have no page count field at all, which is read as one frame. On an error the test fails
    // but goes on with a count of zero.
    try {
        const vips::VImage image = vips::VImage::new_from_file(
            QFile::encodeName(path).constData(), vips::VImage::option()->set("n", -1));
        Frames frames;
        frames.count = image.get_typeof("n-pages") != 0 ? image.get_int("n-pages") : 1;
        if (image.get_typeof("delay") != 0) {
            frames.delays = image.get_array_int("delay");
        }
        return frames;
    } catch (const vips::VError& error) {
        ADD_FAILURE() << error.what();
        // libvips collects error texts in a shared buffer, so it is emptied here to keep this
        // message out of later ones.
        vips_error_clear();
        return {};
    }
}

TEST_F(ImageConverterTest, AnimationsKeepEveryFrameWhereTheOutputCanHoldThem) {
    // 30 frames at 10 per second, made the way screen recorders and converters make GIFs. The
    // test pattern's counter makes every frame differ (an encoder may merge identical ones).
    const QString gif = inputs.filePath("loop.gif");
    ASSERT_TRUE(MediaClips::runFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-frames:v", "30", gif}));
    ASSERT_EQ(framesOf(gif).count, 30);
    // Ten frames per second is 100 milliseconds for each of the 30 frames. GIF stores delays in
    // hundredths of a second, so this value survives the round trip exactly.
    const std::vector<int> everyTenth(30, 100);

    // Checking the delays as well as the count catches a conversion that keeps the frames but
    // changes their speed.
    for (const char* output : {"gif", "webp"}) {
        SCOPED_TRACE(output);
        const ConversionResult result = convert(request(gif, output));
        const Frames frames = framesOf(result.primaryPath());
        EXPECT_EQ(frames.count, 30);
        EXPECT_EQ(frames.delays, everyTenth);
        EXPECT_TRUE(result.warnings.isEmpty());
        EXPECT_EQ(sizeOf(result.primaryPath()), QSize(64, 48));
    }

    // The animated WebP just written, back to GIF.
    const QString webp = QDir(outputs.path()).filePath("loop.webp");
    // The output folder already holds loop.gif from the loop above, so the result is found through
    // primaryPath() and not by a name assumed here.
    const ConversionResult back = convert(request(webp, "gif"));
    EXPECT_EQ(framesOf(back.primaryPath()).count, 30);

    // A still format, or an edit, keeps the first frame and says so.
    const QString firstOnly = QStringLiteral("Only the first frame of the animation was kept.");
    const ConversionResult still = convert(request(gif, "png"));
    EXPECT_EQ(framesOf(still.primaryPath()).count, 1);
    EXPECT_EQ(still.warnings, QStringList{firstOnly});
    // GIF could hold the whole animation, so it is the rotation alone that reduces it to one frame
    // here. The turned frame measures 48x64 instead of 64x48.
    const ConversionResult rotated =
        convert(request(gif, "gif", ImageOptions{}.copyWith({.rotationDegrees = 90})));
    EXPECT_EQ(framesOf(rotated.primaryPath()).count, 1);
    EXPECT_EQ(sizeOf(rotated.primaryPath()), QSize(48, 64));
    EXPECT_EQ(rotated.warnings, QStringList{firstOnly});
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, TooLargeForWebpSaysWhy) {
    // 17000 is above the WebP limit of 16383, while a height of 8 keeps the picture cheap to make.
    // The refusal must come without handing the file to ffmpeg, even though ffmpeg is in the plan
    // for WebP.
    const QString wide = saveWithVips(solid(17000, 8, white), inputs.filePath("banner.png"));
    EXPECT_EQ(failure<UnsupportedFormatException>(request(wide, "webp")),
              std::pair(QString("WebP pictures can be at most 16383 pixels on a side. Choose a "
                                "smaller size."),
                        QString()));
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    // Made smaller, it fits.
    const ImageOptions half =
        ImageOptions{}.copyWith({.resizeMode = ResizeMode::percent, .percent = 50});
    // The limit applies to the size after resizing: 17000x8 at 50 percent is 8500x4, which is
    // allowed.
    EXPECT_EQ(sizeOf(convert(request(wide, "webp", half)).primaryPath()), QSize(8500, 4));
    // One file in total, so the refused attempt left nothing behind.
    EXPECT_TRUE(outputFiles().size() == 1);
}

// A PNG whose header claims `width` x `height` pixels, followed by a few bytes of picture data:
// what a damaged or hostile file looks like to a decoder that trusts headers.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // The CRC-32 that PNG uses, computed bit by bit with the register starting at all ones and
    // inverted at the end. Decoders check it for each chunk, so a wrong value could get the file
    // refused for its checksum and not for the size it claims.
    const auto crc = [](const QByteArray& bytes) {
        quint32 value = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            // The cast matters where char is signed: a byte such as 0x89 would otherwise be
            // sign-extended and change the upper 24 bits of the register as well.
            value ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit) {
                // Subtracting the low bit from zero gives all ones when it is set and zero when it
                // is not, so the polynomial is mixed in only for a set bit, without a branch.
                value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
            }
        }
        return ~value;
    };
    // PNG stores its integers with the highest byte first, whatever the machine does. The shift
    // runs 24, 16, 8, 0, so 25000, which is 0x61A8, becomes the bytes 00 00 61 A8.
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i) {
            bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
        }
        return bytes;
    };
    // The length counts only the data, while the checksum covers the type and the data together.
    // Swapping the two would make the chunk invalid.
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        return bigEndian(quint32(data.size())) + body + bigEndian(crc(body));
    };
    // 8-bit grey, no interlacing.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\0\0\0\0", 5);
    // The lengths are given explicitly because the data contains zero bytes, at which a plain C
    // string would end. The IDAT chunk is well formed but holds far too little for the claimed
    // size, so the header can be read and only decoding the pixels fails.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00", 5)) + chunk("IEND", {});
}

TEST_F(ImageConverterTest, PicturesAboveTheLimitAreRefusedBeforeDecoding) {
    // 25 000 x 20 001 is just over 500 million pixels.
    const QString huge = inputs.write("poster.png", pngClaiming(25000, 20001));
    // 25000 x 20001 is 500,025,000 pixels. HEIC and AVIF have a lower limit of their own for
    // outputs, and this size breaks that too, so these two cases also show that the input limit is
    // reported first.
    for (const char* output : {"jpg", "png", "heic", "avif", "tiff"}) {
        EXPECT_EQ(failure<UnreadableInputException>(request(huge, output)),
                  std::pair(QString("This picture is too large to convert: it has more than "
                                    "500 million pixels."),
                            QString("Make a smaller copy in an image editor, then convert the "
                                    "copy.")))
            << output;
    }
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, HeifOutputsAboveTheirMemoryBudgetAreRefusedBeforeAnyWork) {
    // 120 million pixels by its header; its pixels are never needed to refuse it.
    const QString poster = inputs.write("poster.png", pngClaiming(12000, 10000));
    // 12000 x 10000 is 120 million pixels: below the input limit of 500 million but above the 80
    // million allowed for these outputs. The exception is therefore the one for unsupported
    // formats, not for unreadable input.
    for (const char* output : {"heic", "avif"}) {
        EXPECT_EQ(failure<UnsupportedFormatException>(request(poster, output)),
                  std::pair(QStringLiteral("Ferrowick writes %1 pictures of up to 80 million "
                                           "pixels. Choose a smaller size.")
                                .arg(QString(output).toUpper()),
                            QString()))
            << output;
    }
    // Made smaller it passes the check, and only then is the picture read (and found cut).
    const ImageOptions half =
        ImageOptions{}.copyWith({.resizeMode = ResizeMode::percent, .percent = 50});
    // Half of each side is 6000x5000, or 30 million pixels, which is within the budget. The
    // different exception type proves that the conversion got past the size check and on to the
    // pixels.
    EXPECT_EQ(failure<UnreadableInputException>(request(poster, "heic", half)).first,
              QString("This picture is damaged: it ends early."));
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ImageConverterTest, FallsBackToTheMediaEngineForFilesOnlyItReads) {
    // A PPM picture under a HEIC name, with "%d" in it, which the engine's image reader would
    // otherwise take for a numbered sequence.
    const QString ppm = inputs.filePath("shot%d.heic");
    // The image2 format is named because the extension would not select it, and -update 1 makes
    // ffmpeg write one file under the literal name instead of expanding the "%d".
    ASSERT_TRUE(MediaClips::runFfmpeg({"-f", "lavfi", "-i", "color=blue:size=40x30", "-frames:v",
                                       "1", "-f", "image2", "-c:v", "ppm", "-update", "1", ppm}));
    const ConversionResult result = convert(request(ppm, "png"));
    EXPECT_EQ(QFileInfo(result.primaryPath()).fileName(), "shot%d.png");
    EXPECT_TRUE(near(*colourAt(result.primaryPath(), 0.5, 0.5), blue));
    // The picture was made through MediaClips and not through this recorder, so the single run
    // belongs to the conversion. The blue checked above shows that this run read the right file.
    EXPECT_EQ(ffmpeg.runs.size(), 1);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, WhenEveryEngineFailsTheFirstFailureIsShown) {
    // These bytes match no picture format, and the HEIC name keeps the media engine in play, so
    // the conversion goes through its plan and fails. The texts must come from the earlier
    // failure, not from the last engine tried. A ConversionException or a type derived from it is
    // accepted, as the texts are what matter.
    const QString nothing = inputs.write("nothing.heic", QByteArray(2000, '\x07'));
    EXPECT_EQ(failure<ConversionException>(request(nothing, "png")),
              std::pair(QString("This image could not be decoded."),
                        QString("The file may be damaged, or use a format this device cannot "
                                "read.")));
    EXPECT_EQ(ffmpeg.runs.size(), 1);  // the media engine was tried after the desktop codec
    EXPECT_TRUE(outputFiles().isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, CancellingLetsTheEncoderFinishThenStops) {
    const QString jpeg = saveJpeg(photo(400, 300), inputs.filePath("p.jpg"));
    // BMP is chosen because the built-in engine comes first in its plan, and that engine reports
    // progress before it encodes.
    ConversionRequest cancelled = request(jpeg, "bmp");
    // The callback holds its own copy of the token. Cancelling through the copy must reach the
    // conversion, so the copies have to share one state.
    cancelled.onProgress = [token = cancelled.cancelToken](std::optional<double>) {
        token.cancel();  // the built-in engine reports once before it starts encoding
    };
    EXPECT_THROW(convert(cancelled), ConversionCancelledException);
    EXPECT_TRUE(outputFiles().isEmpty());

    // Here the token is cancelled before the conversion starts, so the request must be turned down
    // without waiting for a progress report.
    ConversionRequest early = request(jpeg, "png");
    early.cancelToken.cancel();
    EXPECT_THROW(convert(early), ConversionCancelledException);
}

TEST_F(ImageConverterTest, MetadataWarningOnlyWhereItCannotBeKept) {
    const QString jpeg =
        saveJpeg(quadrants(32, 24), inputs.filePath("camera.jpg"), {.orientation = 6, .gps = true});
    const ImageOptions keep = ImageOptions{}.copyWith({.keepMetadata = true});
    // The flag says whether a warning is expected. The same flag, inverted, is compared with the
    // GPS data found in the output, so a warning without a loss fails, and so does a loss without
    // a warning.
    const std::pair<const char*, bool> cases[] = {
        {"jpg", false}, {"png", false}, {"webp", false}, {"heic", false},
        {"tiff", true}, {"bmp", true},  {"gif", true},   {"avif", false},
    };
    for (const auto& [output, warned] : cases) {
        const ConversionResult result = convert(request(jpeg, output, keep));
        EXPECT_EQ(result.warnings,
                  warned ? QStringList{"Metadata could not be preserved for this format."}
                         : QStringList{})
            << output;
        EXPECT_EQ(metadataOf(result.primaryPath()).gps, !warned) << output;
        // Without the switch nothing is written and nothing is said.
        const ConversionResult plain = convert(request(jpeg, output));
        EXPECT_TRUE(plain.warnings.isEmpty()) << output;
        const Metadata none = metadataOf(plain.primaryPath());
        EXPECT_FALSE(none.exif || none.gps || none.xmp) << output;
        // Dropping the metadata also drops the orientation tag, so the pixels themselves must have
        // been turned first. Orientation 6 makes BRWG out of the stored RGBW.
        EXPECT_EQ(quadrantNames(plain.primaryPath()), "BRWG") << output;
    }
}

TEST_F(ImageConverterTest, TextRecognitionGoesThroughTheRoute) {
    const QString png = saveWithVips(quadrants(32, 24), inputs.filePath("scan.png"));
    // The fixture's converter was built without a route, so asking for text must end in an
    // explanation for the user.
    EXPECT_EQ(failure<UnsupportedFormatException>(request(png, "txt")),
              std::pair(QString("Text recognition is not available on this device."),
                        QString("Text recognition needs the engine bundled with the app.")));

    RecordingOcr ocr;
    // A second converter on the same recorder, this time with a route. The route is passed by
    // address, so it has to outlive the converter; it is declared first for that reason.
    ImageConverter withOcr(ffmpeg, &ocr);
    ConversionRequest text = request(png, "txt");
    text.ocrPageLimit = 7;
    withOcr.convert(text);
    withOcr.convert(request(png, "pdfocr"));
    // Stops the test when the count is wrong, since the lines below index the list directly.
    ASSERT_EQ(ocr.calls.size(), 2);
    EXPECT_FALSE(ocr.calls[0].searchable);
    EXPECT_EQ(ocr.calls[0].pageLimit, 7);
    // The "txt" request asks for plain text and "pdfocr" for a searchable document. The second
    // request sets no page limit and must arrive with the default one.
    EXPECT_TRUE(ocr.calls[1].searchable);
    EXPECT_EQ(ocr.calls[1].pageLimit, ConversionRequest::defaultOcrPageLimit);
}

TEST_F(ImageConverterTest, DimensionsAreProbedOncePerPath) {
    // The stored picture is 40x30, and orientation 6 makes it 30x40 as seen, which is the size
    // that must be reported.
    const QString path = saveJpeg(quadrants(40, 30), inputs.filePath("p.jpg"), {.orientation = 6});
    EXPECT_EQ(converter.dimensionsOf(path), QSize(30, 40));
    // The file is replaced by a 10x10 picture under the same path. The old answer must come back,
    // which shows that the result is remembered by path and that the file is not looked at again.
    // A path that cannot be probed gives no size at all.
    saveJpeg(quadrants(10, 10), path);
    EXPECT_EQ(converter.dimensionsOf(path), QSize(30, 40));
    EXPECT_EQ(converter.dimensionsOf(inputs.filePath("absent.jpg")), std::nullopt);
}

// ---- Pictures to PDF ----

QByteArray readAll(const QString& path) {
    // A file that cannot be opened gives an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page rendered by poppler, as a PNG next to the PDF.
QString renderPage(const QString& pdf) {
    // With -singlefile, pdftoppm adds only ".png" to the base name and no page number, so the
    // returned path is known in advance. At 30 dots per inch a landscape A4 page is about 351
    // pixels wide, enough to tell the colours apart.
    const QString base = pdf + ".page";
    DocumentTestSupport::run("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, base});
    return base + ".png";
}

TEST_F(ImageConverterTest, JpegGoesOntoTheA4PageByteForByte) {
    const QString jpeg = saveBareJpeg(quadrants(400, 300), inputs.filePath("plain.jpg"));
    const ConversionResult result = convert(request(jpeg, "pdf"));
    // PDF can hold JPEG data as it is, so the complete source file must be found inside the
    // output. This proves that nothing was decoded and compressed again.
    EXPECT_TRUE(readAll(result.primaryPath()).contains(readAll(jpeg)));
    EXPECT_EQ(result.outputBytes, QFileInfo(result.primaryPath()).size());
    EXPECT_TRUE(result.warnings.isEmpty());
    // A 400x300 picture is wider than tall and gets a landscape page, so the A4 width and height
    // are swapped.
    EXPECT_EQ(DocumentTestSupport::pdfInfoValue(result.primaryPath(), "Page size"),
              "841.89 x 595.28 pts (A4)");
    EXPECT_EQ(quadrantNames(renderPage(result.primaryPath()), 0.3), "RGBW");
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_TRUE(ffmpeg.runs.isEmpty());
}

TEST_F(ImageConverterTest, SidewaysPhotoStandsUprightOnAPortraitPage) {
    const QString jpeg = saveJpeg(quadrants(400, 300), inputs.filePath("phone.jpg"),
                                  {.orientation = 6, .gps = true, .xmp = true});
    const QString pdf = convert(request(jpeg, "pdf")).primaryPath();
    EXPECT_EQ(DocumentTestSupport::pdfInfoValue(pdf, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(quadrantNames(renderPage(pdf), 0.3), "BRWG");
    // The compressed picture is embedded as it is; the camera's metadata is not.
    const QByteArray original = readAll(jpeg);
    const QByteArray pdfBytes = readAll(pdf);
    // FF DA marks the start of the scan, after which the compressed pixels follow. Comparing from
    // there ignores the header segments that were removed. The stored pixels are still sideways,
    // so the upright result above comes from how the picture is placed on the page.
    EXPECT_TRUE(pdfBytes.contains(original.mid(original.indexOf("\xFF\xDA"))));
    EXPECT_FALSE(pdfBytes.contains("Ferrowick Test Camera"));
    EXPECT_FALSE(pdfBytes.contains("Ferrowick tester"));
    EXPECT_TRUE(temporaryFiles().isEmpty());

    // Keeping metadata embeds the file exactly as it is.
    const QString kept =
        convert(request(jpeg, "pdf", ImageOptions{}.copyWith({.keepMetadata = true})))
            .primaryPath();
    // The whole file is searched for here, header segments included, unlike the comparison from
    // the scan onwards above.
    EXPECT_TRUE(readAll(kept).contains(original));
}

TEST_F(ImageConverterTest, EditedPicturesAreReencodedThroughATemporaryJpeg) {
    const QString jpeg = saveBareJpeg(quadrants(400, 300), inputs.filePath("wide.jpg"));
    // The turn makes 300x400 out of 400x300, so the page becomes portrait.
    const QString pdf = convert(request(jpeg, "pdf", ImageOptions{}.rotatedBy(90))).primaryPath();
    EXPECT_EQ(DocumentTestSupport::pdfInfoValue(pdf, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(quadrantNames(renderPage(pdf), 0.3), "BRWG");
    // The pixels were turned before they were compressed again, so the source's scan data must not
    // appear in the document.
    EXPECT_FALSE(readAll(pdf).contains(readAll(jpeg).mid(readAll(jpeg).indexOf("\xFF\xDA"))));
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, PageOrientationFollowsTheUprightPicture) {
    // Inputs of several formats, each with its expected page. A square has no longer side and gets
    // the landscape page; 300x400 is taller than wide and gets portrait.
    const struct {
        QString input;
        const char* pageSize;
    } cases[] = {
        {saveWithVips(quadrants(300, 300), inputs.filePath("square.png")),
         "841.89 x 595.28 pts (A4)"},
        {saveBmp(quadrants(300, 400), inputs.filePath("tall.bmp")), "595.28 x 841.89 pts (A4)"},
        {saveWithVips(quadrants(400, 300), inputs.filePath("wide.webp")),
         "841.89 x 595.28 pts (A4)"},
        {saveHeif(quadrants(300, 400), inputs.filePath("tall.heic")), "595.28 x 841.89 pts (A4)"},
        {makeTransparentPng(inputs.filePath("clear.png")), "841.89 x 595.28 pts (A4)"},
    };
    for (const auto& c : cases) {
        const QString pdf = convert(request(c.input, "pdf")).primaryPath();
        EXPECT_EQ(DocumentTestSupport::pdfInfoValue(pdf, "Page size"), c.pageSize)
            << c.input.toStdString();
        // Checked after each input, so a leftover file is reported with the picture that caused
        // it.
        EXPECT_TRUE(temporaryFiles().isEmpty()) << c.input.toStdString();
    }
}

TEST_F(ImageConverterTest, WideGamutPicturesAreConvertedForThePage) {
    const Rgb orange{200, 90, 40};
    // The picture carries a Display P3 profile, and orange is the sRGB colour it should show, not
    // the values stored in the file.
    const QString p3 = makeDisplayP3Jpeg(inputs.filePath("p3.jpg"), orange, 200, 150);
    const QString pdf = convert(request(p3, "pdf")).primaryPath();
    // Embedding the scan unchanged would put P3 values on the page, so the pixels must be
    // converted and compressed again. The rendered page is then compared with the sRGB colour,
    // with some tolerance for the compression.
    EXPECT_FALSE(readAll(pdf).contains(readAll(p3).mid(readAll(p3).indexOf("\xFF\xDA"))));
    EXPECT_TRUE(near(*colourAt(renderPage(pdf), 0.5, 0.5), orange, 6));
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ImageConverterTest, FailuresOnTheWayToPdfLeaveNoTemporaryFile) {
    // A WebP has to be decoded before it can go onto a page, so this conversion breaks off in the
    // middle of its work. Neither the temporary folder nor the output folder may keep anything
    // from it.
    const QString broken = inputs.write("broken.webp", QByteArray(1000, 'q'));
    EXPECT_EQ(failure<UnreadableInputException>(request(broken, "pdf")).first,
              "This image could not be decoded.");
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

}  // namespace
