/*
 * Checks the option records for images, audio, video and documents: how they are copied with
 * changes, tidied, summed up for display and stored as JSON. Records are changed through copyWith,
 * where a field left out keeps its value and an explicit empty value clears it. The JSON tests set
 * the reader's limits: unknown names and damaged crops fall back to defaults, while wrong types in
 * many other fields raise an error. Exact JSON texts are compared, so renaming or reordering keys
 * breaks these tests.
 */
#include "models/conversion_options.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

using namespace std::chrono_literals;

Json parse(const char* text) {
    return Json::parse(text);
}

TEST(ImageCrop, FullnessToleranceNormalisationAndDebugText) {
    // Tiny gaps, such as those left by dragging, still count as the full picture: 0.00005 passes
    // and 0.0002 does not.
    EXPECT_TRUE((ImageCrop{0.00005, 0, 0.99995, 1}).isFull());
    EXPECT_FALSE((ImageCrop{0.0002, 0, 1, 1}).isFull());
    // The size is kept and the position gives way: 0.9 + 0.5 reaches past 1, so left moves back to
    // 1 - 0.5 = 0.5.
    const ImageCrop moved = ImageCrop{0.9, 0, 0.5, 1}.normalized();
    EXPECT_DOUBLE_EQ(moved.left, 0.5);
    EXPECT_DOUBLE_EQ(moved.width, 0.5);
    // Sizes are limited first: width 0 rises to the minimum 0.01 and height 5 drops to 1. Left -1
    // then becomes 0, and top 2 becomes 1 - 1 = 0.
    const ImageCrop tiny = ImageCrop{-1, 2, 0, 5}.normalized();
    EXPECT_EQ(tiny, (ImageCrop{0, 0, 0.01, 1}));
    EXPECT_DOUBLE_EQ((ImageCrop{0, 0, 0.5, 0.5}).areaFraction(), 0.25);
    EXPECT_EQ((ImageCrop{0.1, 0.2, 0.5, 0.25}).debugString(),
              "ImageCrop(l=0.100, t=0.200, 0.500x0.250)");
}

TEST(ImageOptions, CopyWithKeepsUnsetFieldsAndCanClearNullableOnes) {
    const ImageOptions sized = ImageOptions{}.copyWith({.resizeMode = ResizeMode::dimensions,
                                                        .width = 800,
                                                        .height = 600,
                                                        .rotationDegrees = -90});
    EXPECT_EQ(sized.width, 800);
    // Angles are stored within one full turn, so -90 is kept as 270.
    EXPECT_EQ(sized.rotationDegrees, 270);
    EXPECT_EQ(sized.quality, 85);

    // The empty optional is a given value that clears the width. Leaving width out would have kept
    // 800, as the height shows by staying 600.
    const ImageOptions cleared = sized.copyWith({.width = std::optional<int>{}});
    EXPECT_EQ(cleared.width, std::nullopt);
    EXPECT_EQ(cleared.height, 600);
    EXPECT_EQ(sized.copyWith({}), sized);

    // 270 + 90 = 360, which is stored as 0, so turning all the way round leaves no edit behind.
    EXPECT_EQ(sized.rotatedBy(90).rotationDegrees, 0);
    EXPECT_EQ(ImageOptions{}.rotatedBy(-90).rotationDegrees, 270);
}

TEST(ImageOptions, HasEditsUsesTheCropTolerance) {
    EXPECT_FALSE(ImageOptions{}.hasEdits());
    // The same tolerance as isFull applies, so an almost full crop does not count as an edit.
    EXPECT_FALSE(ImageOptions{}.copyWith({.crop = ImageCrop{0.00005, 0, 0.99995, 1}}).hasEdits());
    EXPECT_TRUE(ImageOptions{}.copyWith({.crop = ImageCrop{0, 0, 0.5, 1}}).hasEdits());
    EXPECT_TRUE(ImageOptions{}.copyWith({.flipVertical = true}).hasEdits());
    EXPECT_TRUE(ImageOptions{}.rotatedBy(180).hasEdits());
}

TEST(ImageOptions, Summaries) {
    const ImageOptions defaults;
    EXPECT_EQ(defaults.summary(), "Quality 85");
    EXPECT_EQ(defaults.copyWith({.resizeMode = ResizeMode::percent, .percent = 50}).summary(),
              "Quality 85 · 50%");
    // A side left open is shown as auto. With neither side given the size is left out of the
    // summary, even though the mode is dimensions.
    EXPECT_EQ(defaults.copyWith({.resizeMode = ResizeMode::dimensions, .width = 800}).summary(),
              "Quality 85 · 800xauto");
    EXPECT_EQ(defaults.copyWith({.resizeMode = ResizeMode::dimensions}).summary(), "Quality 85");
    // The crop is shown by its area: 0.5 x 0.5 = 25%.
    EXPECT_EQ(defaults
                  .copyWith({.quality = 70,
                             .keepMetadata = true,
                             .rotationDegrees = 90,
                             .flipHorizontal = true,
                             .crop = ImageCrop{0, 0, 0.5, 0.5}})
                  .summary(),
              "Quality 70 · rotated 90° · flipped horizontal · cropped to 25% · keeps metadata");
}

TEST(ImageOptions, JsonRoundTripKeepsKeyOrderAndValues) {
    const ImageOptions options = ImageOptions{}.copyWith({.quality = 70,
                                                          .resizeMode = ResizeMode::dimensions,
                                                          .width = 640,
                                                          .keepAspectRatio = false,
                                                          .rotationDegrees = 180,
                                                          .flipVertical = true,
                                                          .crop = ImageCrop{0.1, 0.2, 0.5, 0.5}});
    const Json json = options.toJson();
    // Unset values are written as null and unused ones keep their defaults, such as percent 100.0
    // in dimensions mode. Comparing the dumped text, not the parsed value, is what pins the key
    // order.
    EXPECT_EQ(
        json.dump(),
        R"({"kind":"image","quality":70,"resizeMode":"dimensions","width":640,"height":null,)"
        R"("percent":100.0,"keepAspectRatio":false,"keepMetadata":false,"rotationDegrees":180,)"
        R"("flipHorizontal":false,"flipVertical":true,)"
        R"("crop":{"left":0.1,"top":0.2,"width":0.5,"height":0.5}})");
    EXPECT_EQ(ConversionOptions::fromJson(json), ConversionOptions(options));
}

TEST(ImageOptions, ReaderRules) {
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"rotationDegrees": -90})")).rotationDegrees, 270);
    // Angles go to the nearest quarter turn, and a tie goes up: 45 is half of 90 and becomes 90.
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"rotationDegrees": 45})")).rotationDegrees, 90);
    // Fractions are cut off, not rounded: 72.9 gives 72, where rounding would give 73.
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"quality": 72.9, "width": 10.5})")).quality, 72);
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"width": 10.5})")).width, 10);
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"resizeMode": "zoom"})")).resizeMode,
              ResizeMode::none);
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"quality": null})")).quality, 85);

    // A crop from JSON is normalised on reading, so a stored 0.9 + 0.5 comes out moved to 0.5,
    // just as in normalized().
    const ImageCrop crop =
        ImageOptions::fromJson(
            parse(R"({"crop": {"left": 0.9, "top": 0, "width": 0.5, "height": 1}})"))
            .crop;
    EXPECT_DOUBLE_EQ(crop.left, 0.5);
    EXPECT_DOUBLE_EQ(crop.width, 0.5);
    // A crop is taken whole or not at all. A missing side, a number written as text or a list
    // instead of an object gives the full picture, not an error and not a half-filled crop.
    EXPECT_EQ(
        ImageOptions::fromJson(parse(R"({"crop": {"left": 0.1, "top": 0, "width": 0.5}})")).crop,
        ImageCrop::full());
    EXPECT_EQ(ImageOptions::fromJson(
                  parse(R"({"crop": {"left": "0", "top": 0, "width": 0.5, "height": 1}})"))
                  .crop,
              ImageCrop::full());
    EXPECT_EQ(ImageOptions::fromJson(parse(R"({"crop": [0, 0, 1, 1]})")).crop, ImageCrop::full());
}

// Unlike an unknown name or a null quality, a value of the wrong JSON type is not replaced by a
// default. No conversion between types is tried either: 1 is not accepted for keepMetadata, nor
// "44100" for a sample rate.
TEST(ConversionOptions, WrongJsonTypesAreRaisedToTheCaller) {
    const char* damaged[] = {
        R"({"kind": "image", "quality": "high"})",   R"({"kind": "image", "keepMetadata": 1})",
        R"({"kind": "image", "resizeMode": 2})",     R"({"kind": "audio", "sampleRate": "44100"})",
        R"({"kind": "video", "trimStartMs": true})", R"({"kind": "document", "pageRange": 5})",
        R"({"kind": "document", "dpi": [150]})",     R"({"kind": 3})",
    };
    for (const char* text : damaged) {
        EXPECT_THROW(ConversionOptions::fromJson(parse(text)), JsonTypeError) << text;
    }
}

TEST(ConversionOptions, UnknownOrMissingKindReadsAsDefaultImageOptions) {
    for (const char* text : {R"({"kind": "spreadsheet", "quality": 10})", R"({"quality": 10})"}) {
        // The quality of 10 in the text must not come through: when the kind is not recognised,
        // the other fields are ignored and the defaults are used whole.
        const ConversionOptions options = ConversionOptions::fromJson(parse(text));
        // The next line dereferences the pointer, which is null when the record holds another
        // family.
        ASSERT_NE(options.as<ImageOptions>(), nullptr);
        EXPECT_EQ(*options.as<ImageOptions>(), ImageOptions{}) << text;
    }
}

TEST(ConversionOptions, EveryFamilyRoundTripsThroughJson) {
    // The values are picked to catch losses on the way: a percent with a fraction, a trim start
    // that is not a whole second, and a page range with an open end.
    const ConversionOptions records[] = {
        ImageOptions{}.copyWith({.resizeMode = ResizeMode::percent, .percent = 33.5}),
        AudioOptions{}.copyWith(
            {.preset = AudioQualityPreset::low, .sampleRate = 48000, .normalizeVolume = true}),
        VideoOptions{}
            .copyWith({.preset = AudioQualityPreset::medium,
                       .resizeMode = ResizeMode::dimensions,
                       .height = 720,
                       .fps = 30,
                       .targetSizeBytes = 25 * 1024 * 1024,
                       .fastExport = true})
            .withTrim(1500ms, 9s),
        DocumentOptions{}.copyWith({.dpi = 300, .pageRange = QString("1-3, 8-")}),
    };
    for (const auto& record : records) {
        EXPECT_EQ(ConversionOptions::fromJson(record.toJson()), record) << record.toJson().dump();
    }
    EXPECT_EQ(records[1].kind(), MediaKind::audio);
    // Trims are stored in whole milliseconds, so 1500ms and 9s become 1500 and 9000. The size
    // target is stored in bytes: 25 * 1024 * 1024 = 26214400.
    EXPECT_EQ(
        records[2].toJson().dump(),
        R"({"kind":"video","preset":"medium","resizeMode":"dimensions","width":null,"height":720,)"
        R"("percent":100.0,"fps":30,"trimStartMs":1500,"trimEndMs":9000,"targetSizeBytes":26214400,)"
        R"("fastExport":true})");
    EXPECT_EQ(
        records[3].toJson().dump(),
        R"({"kind":"document","dpi":300,"mergePagesIntoOneFile":false,"pageRange":"1-3, 8-"})");
}

TEST(AudioOptions, SummaryAndCopies) {
    EXPECT_EQ(AudioOptions{}.summary(), "High · 256 kbps");
    const AudioOptions original =
        AudioOptions{}.copyWith({.preset = AudioQualityPreset::original, .sampleRate = 48000});
    // The original preset has no bit rate to show. Sample rates are shown in whole kHz, so 44100
    // below reads 44 kHz.
    EXPECT_EQ(original.summary(), "Original · 48 kHz");
    EXPECT_EQ(AudioOptions{}.copyWith({.sampleRate = 44100}).summary(), "High · 256 kbps · 44 kHz");
    EXPECT_EQ(original.copyWith({.sampleRate = std::optional<int>{}}).sampleRate, std::nullopt);
    EXPECT_EQ(AudioOptions::fromJson(parse(R"({"preset": "loud"})")).preset,
              AudioQualityPreset::high);
}

// The clearing comes first and the sides in the same call are applied after it: 1920 x 1080 loses
// both, then gets height 480. Without clearSize, changing the height keeps the old width.
TEST(VideoOptions, ClearSizeStartsFromNoneButAppliesGivenSides) {
    const VideoOptions full_hd = VideoOptions{}.copyWith(
        {.resizeMode = ResizeMode::dimensions, .width = 1920, .height = 1080});
    const VideoOptions cleared =
        full_hd.copyWith({.resizeMode = ResizeMode::dimensions, .height = 480, .clearSize = true});
    EXPECT_EQ(cleared.width, std::nullopt);
    EXPECT_EQ(cleared.height, 480);
    EXPECT_EQ(full_hd.copyWith({.height = 720}).width, 1920);
    EXPECT_EQ(full_hd.copyWith({.fps = 24}).copyWith({.fps = std::optional<int>{}}).fps,
              std::nullopt);
}

TEST(VideoOptions, TrimRange) {
    // A range is a start and a length, not a start and an end. The source length may be unknown.
    const auto range = [](std::optional<Duration> start, std::optional<Duration> end,
                          std::optional<Duration> source) {
        return VideoOptions{}.withTrim(start, end).trimRange(source);
    };
    using Range = VideoOptions::TrimRange;
    // An end before the start is not corrected: the length is 5 - 10 = -5 seconds, so users of the
    // range must be ready for a negative one.
    EXPECT_EQ(range(10s, 5s, 60s), (Range{10s, -5s}));
    // An end past the source is pulled back to 60. With no end given, the next case has no length
    // at all, even though the source length is known.
    EXPECT_EQ(range(std::nullopt, 90s, 60s), (Range{0s, 60s}));
    EXPECT_EQ(range(20s, std::nullopt, 60s), (Range{20s, std::nullopt}));
    EXPECT_EQ(range(-3s, 4s, std::nullopt), (Range{0s, 4s}));
    // Both ends lie past the source, so both become 60 and the length is 0.
    EXPECT_EQ(range(90s, 100s, 60s), (Range{60s, 0s}));
    EXPECT_EQ(range(std::nullopt, std::nullopt, 60s), std::nullopt);
    // Calling withTrim without arguments clears both ends, so the record equals a fresh one.
    EXPECT_EQ(VideoOptions{}.withTrim(1s, 2s).withTrim(), VideoOptions{});
}

TEST(VideoOptions, GifDefaultsFillOnlyWhatIsUnset) {
    const VideoOptions gif = VideoOptions{}.withGifDefaults();
    EXPECT_EQ(gif.fps, 12);
    EXPECT_EQ(gif.resizeMode, ResizeMode::dimensions);
    EXPECT_EQ(gif.height, 480);
    EXPECT_EQ(gif.trimEnd, Duration(15s));

    // A chosen resize mode blocks the default size, so percent stays and height is not set to 480.
    // Frame rate and trim end are kept in the same way.
    const VideoOptions chosen =
        VideoOptions{}
            .copyWith({.resizeMode = ResizeMode::percent, .height = 200, .fps = 8})
            .withTrim(std::nullopt, 4s)
            .withGifDefaults();
    EXPECT_EQ(chosen.fps, 8);
    EXPECT_EQ(chosen.resizeMode, ResizeMode::percent);
    EXPECT_EQ(chosen.height, 200);
    EXPECT_EQ(chosen.trimEnd, Duration(4s));
}

TEST(VideoOptions, FastExportNeedsNoSizeTargetAndAnExactTrue) {
    EXPECT_TRUE(VideoOptions{}.copyWith({.fastExport = true}).usesFastExport());
    // A target of 0 bytes counts as no target, so fast export stays possible.
    EXPECT_TRUE(
        VideoOptions{}.copyWith({.targetSizeBytes = 0, .fastExport = true}).usesFastExport());
    EXPECT_FALSE(
        VideoOptions{}.copyWith({.targetSizeBytes = 1000, .fastExport = true}).usesFastExport());
    // This switch is read leniently: anything but a real true means false and nothing is thrown,
    // unlike keepMetadata, where a 1 is an error.
    for (const char* text : {R"({"fastExport": "yes"})", R"({"fastExport": 1})", R"({})"}) {
        EXPECT_FALSE(VideoOptions::fromJson(parse(text)).fastExport) << text;
    }
    EXPECT_TRUE(VideoOptions::fromJson(parse(R"({"fastExport": true})")).fastExport);
}

TEST(VideoOptions, Summary) {
    EXPECT_EQ(VideoOptions{}.summary(), "High");
    // The summary counts a megabyte as 1024 * 1024 bytes, giving 25.0 MB. The unset trim start is
    // shown as 0:00, and 75 seconds as 1:15.
    const VideoOptions busy = VideoOptions{}
                                  .copyWith({.preset = AudioQualityPreset::low,
                                             .resizeMode = ResizeMode::dimensions,
                                             .height = 720,
                                             .fps = 30,
                                             .targetSizeBytes = 25 * 1024 * 1024})
                                  .withTrim(std::nullopt, 75s);
    EXPECT_EQ(busy.summary(), "Low · target 25.0 MB · autox720 · 30 fps · 0:00–1:15");
    EXPECT_EQ(VideoOptions{}.withTrim(65s).summary(), "High · 1:05–end");
}

TEST(DocumentOptions, SummaryAndPageRangeClearing) {
    EXPECT_EQ(DocumentOptions{}.summary(), "150 DPI");
    const DocumentOptions ranged =
        DocumentOptions{}.copyWith({.dpi = 300, .pageRange = QString("2-4")});
    EXPECT_EQ(ranged.summary(), "300 DPI · pages 2-4");
    EXPECT_EQ(ranged.copyWith({.pageRange = std::optional<QString>{}}).pageRange, std::nullopt);
    // An empty text is a given value, yet the summary treats it like no page range.
    EXPECT_EQ(ranged.copyWith({.pageRange = QString()}).summary(), "300 DPI");
    DocumentOptions merged;
    merged.mergePagesIntoOneFile = true;
    EXPECT_TRUE(merged.copyWith({.dpi = 72}).mergePagesIntoOneFile);
    EXPECT_EQ(merged.summary(), "150 DPI · single image");
}

}  // namespace
