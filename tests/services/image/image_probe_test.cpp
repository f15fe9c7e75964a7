// The in-process picture probe: sizes as people see them, straight from the header, and the
// media engine only for files the trusted decoders cannot read.
#include "services/image/image_probe.h"

#include <gtest/gtest.h>

#include "services/image/image_decoder.h"
#include "services/media_engine/ffmpeg_service.h"
#include "support/image_fixtures.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using namespace ImageFixtures;

// Counts how often the media engine is asked, and answers as the real one does.
class CountingFfmpeg : public FfmpegService {
public:
    std::optional<QSize> probeDimensions(const QString& path) override {
        ++probes;
        return FfmpegService::probeDimensions(path);
    }
    int probes = 0;
};

class ImageProbeTest : public ::testing::Test {
protected:
    TempFolder folder;
    CountingFfmpeg ffmpeg;
};

TEST_F(ImageProbeTest, MeasuresTheUprightPictureWithoutTheMediaEngine) {
    const vips::VImage pixels = quadrants(64, 48);
    const struct {
        QString path;
        QSize expected;
    } cases[] = {
        {saveJpeg(pixels, folder.filePath("plain.jpg")), {64, 48}},
        {saveJpeg(pixels, folder.filePath("sideways.jpg"), {.orientation = 6}), {48, 64}},
        {saveJpeg(pixels, folder.filePath("mirrored.jpg"), {.orientation = 2}), {64, 48}},
        {saveJpeg(pixels, folder.filePath("left.jpg"), {.orientation = 8}), {48, 64}},
        {saveWithVips(pixels, folder.filePath("p.png")), {64, 48}},
        {saveWithVips(pixels, folder.filePath("p.webp")), {64, 48}},
        {saveWithVips(pixels, folder.filePath("p.gif")), {64, 48}},
        {saveWithVips(pixels, folder.filePath("p.tiff")), {64, 48}},
        {saveBmp(pixels, folder.filePath("p.bmp")), {64, 48}},
        {saveHeif(pixels, folder.filePath("p.heic")), {64, 48}},
        {saveHeif(pixels, folder.filePath("p.avif")), {64, 48}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageProbe::dimensions(c.path, &ffmpeg), c.expected) << c.path.toStdString();
    }
    EXPECT_EQ(ffmpeg.probes, 0);
}

TEST_F(ImageProbeTest, AsksTheMediaEngineOnlyForFilesTheDecodersRefuse) {
    // A picture in a format Ferrowick's decoders do not take from outside files (PPM).
    const QString ppm = folder.filePath("frame.ppm");
    ASSERT_TRUE(MediaClips::runFfmpeg(
        {"-f", "lavfi", "-i", "color=red:size=40x30", "-frames:v", "1", ppm}));
    EXPECT_EQ(ImageProbe::dimensions(ppm, &ffmpeg), QSize(40, 30));
    EXPECT_EQ(ffmpeg.probes, 1);
    EXPECT_EQ(ImageProbe::dimensions(ppm), std::nullopt);  // without an engine to ask

    const QString nonsense = folder.write("nothing.jpg", QByteArray(500, '\x01'));
    EXPECT_EQ(ImageProbe::dimensions(nonsense, &ffmpeg), std::nullopt);
    EXPECT_EQ(ImageProbe::dimensions(folder.filePath("missing.jpg"), &ffmpeg), std::nullopt);
}

TEST_F(ImageProbeTest, DecoderRefusesContentForUntrustedLoadersWhateverTheName) {
    const QString svg = folder.write(
        "drawing.jpg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
    // libvips' own file format, as its untrusted loader reads it, under a PNG name.
    const QString vipsFile = folder.filePath("raw.png");
    vips::VImage::black(8, 8).vipssave(QFile::encodeName(folder.filePath("raw.v")).constData());
    ASSERT_TRUE(QFile::rename(folder.filePath("raw.v"), vipsFile));
    const QString matrix = folder.write("m.png", "2 2\n1 2\n3 4\n");
    for (const QString& path : {svg, vipsFile, matrix}) {
        EXPECT_FALSE(ImageDecoder::open(path, ImageDecoder::Access::sequential))
            << path.toStdString();
    }
    // Names that look like libvips' "file[options]" syntax are plain names.
    const QString bracketed = saveJpeg(quadrants(16, 12), folder.filePath("shot[1].jpg"));
    ASSERT_TRUE(ImageDecoder::open(bracketed, ImageDecoder::Access::sequential));
    EXPECT_EQ(ImageProbe::dimensions(bracketed), QSize(16, 12));
}

}  // namespace
