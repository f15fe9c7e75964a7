// The three stores: settings, presets and history, read back from exactly what they wrote,
// and damaged stored text falling back without being deleted.
#include <gtest/gtest.h>

#include "services/stores/history_service.h"
#include "services/stores/preset_service.h"
#include "services/stores/settings_service.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Several tests reuse the same storage keys and some expect them to be absent at the start, so
// each one needs fresh storage. GoogleTest constructs this fixture anew for every test, which
// gives each its own folder and store objects.
class Stores : public ::testing::Test {
protected:
    // Has to stay above the store: members are initialized in declaration order and the store's
    // initializer reads this folder's path. On teardown the order reverses, so the store goes
    // before the folder.
    TempFolder folder;
    PreferencesStore store{folder.path()};

    // Puts raw text under a key without going through a service, so a test can stage content that
    // a save would not produce. A failed ASSERT_TRUE returns from this helper only; the calling
    // test is marked as failed but carries on.
    void storeText(const QString& key, const char* text) { ASSERT_TRUE(store.write(key, text)); }
};

TEST_F(Stores, PreferencesStoreRoundTripsAndTreatsMissingKeysAsNone) {
    EXPECT_EQ(store.read("absent"), std::nullopt);
    ASSERT_TRUE(store.write("ferrowick.test.v1", "héllo"));
    EXPECT_EQ(store.read("ferrowick.test.v1"), QString("héllo"));
    ASSERT_TRUE(store.remove("ferrowick.test.v1"));
    EXPECT_EQ(store.read("ferrowick.test.v1"), std::nullopt);
    // Removing a key that is already gone still counts as success, so a caller need not check for
    // it first.
    EXPECT_TRUE(store.remove("ferrowick.test.v1"));
}

TEST_F(Stores, SettingsDefaultsAndRoundTrip) {
    SettingsService service(store);
    // Nothing has been written yet, so a missing key has to load as the defaults.
    EXPECT_EQ(service.load(), AppSettings{});
    // Fields not named here keep their defaults, which is why the text below still shows 150 for
    // the PDF resolution and high for the audio preset.
    const AppSettings changed =
        AppSettings{}.copyWith({.themeMode = ThemeMode::dark,
                                .defaultImageQuality = 70,
                                .defaultVideoPreset = AudioQualityPreset::low,
                                .outputLocation = OutputLocation::custom,
                                .customOutputDirectory = QString("/out"),
                                .hapticsEnabled = false,
                                .ocrLanguages = QString("eng+deu")});
    ASSERT_TRUE(service.save(changed));
    EXPECT_EQ(service.load(), changed);
    // Compares the whole text, so renaming a key, moving one or leaving out a default value fails
    // here even if the round trip above still passes.
    EXPECT_EQ(
        *store.read(SettingsService::storeKey),
        R"({"themeMode":"dark","defaultImageQuality":70,"defaultAudioPreset":"high",)"
        R"("defaultVideoPreset":"low","defaultPdfDpi":150,"keepMetadata":false,)"
        R"("outputLocation":"custom","customOutputDirectory":"/out","autoOpenAfterConvert":false,)"
        R"("confirmLargeBatches":true,"hapticsEnabled":false,"ocrLanguages":"eng+deu"})");
    ASSERT_TRUE(service.save(AppSettings{}));
    // An unset directory is written as an explicit null; the key is not left out.
    EXPECT_TRUE(store.read(SettingsService::storeKey)->contains(R"("customOutputDirectory":null)"));
}

TEST_F(Stores, SettingsReaderRules) {
    SettingsService service(store);
    // An unknown name spoils only its own field: the theme falls back to system while the 300
    // beside it is kept. A wrong JSON type in a number or flag costs the whole record, as the
    // damaged samples further down show.
    storeText(SettingsService::storeKey, R"({"themeMode": "sepia", "defaultPdfDpi": 300})");
    EXPECT_EQ(service.load().themeMode, ThemeMode::system);
    EXPECT_EQ(service.load().defaultPdfDpi, 300);

    // Stores written before the recognition languages existed, or holding anything but a
    // string there, keep every other setting and choose the languages automatically.
    storeText(SettingsService::storeKey, R"({"ocrLanguages": ["deu"], "defaultPdfDpi": 300})");
    EXPECT_EQ(service.load().ocrLanguages, "");
    EXPECT_EQ(service.load().defaultPdfDpi, 300);
    storeText(SettingsService::storeKey, R"({"ocrLanguages": "eng+fra"})");
    EXPECT_EQ(service.load().ocrLanguages, "eng+fra");

    // The fraction is cut off, not rounded: 72.9 loads as 72, where rounding would give 73.
    storeText(SettingsService::storeKey, R"({"defaultImageQuality": 72.9})");
    EXPECT_EQ(service.load().defaultImageQuality, 72);

    // Loading keeps the 0 as stored, and the lower limit applies only when the image options are
    // built, where it becomes 1. Code that reads the field directly can therefore see 0.
    storeText(SettingsService::storeKey, R"({"defaultImageQuality": 0})");
    EXPECT_EQ(service.load().defaultImageQuality, 0);
    EXPECT_EQ(service.load().imageOptions().quality, 1);
}

TEST_F(Stores, DamagedSettingsFallBackWholeAndStayStored) {
    SettingsService service(store);
    // In the first sample the theme is valid on its own, yet dark is lost as well, because the
    // quoted number beside it rejects the whole record.
    const char* damaged[] = {R"({"defaultImageQuality": "85", "themeMode": "dark"})", "[1, 2]",
                             "{not json", "", R"({"keepMetadata": "yes"})"};
    for (const char* text : damaged) {
        storeText(SettingsService::storeKey, text);
        EXPECT_EQ(service.load(), AppSettings{}) << text;
        // Loading must not write the defaults back, so the damaged text has to be unchanged after
        // the load.
        EXPECT_EQ(store.read(SettingsService::storeKey), QString(text));
    }
}

TEST_F(Stores, SettingsGiveTheDefaultOptionRecordOfEachKind) {
    // The quality of 300 is beyond the scale and has to come out as 100. Audio and video get
    // different presets so that reading one field for the other would show.
    const AppSettings settings =
        AppSettings{}.copyWith({.defaultImageQuality = 300,
                                .defaultAudioPreset = AudioQualityPreset::low,
                                .defaultVideoPreset = AudioQualityPreset::medium,
                                .defaultPdfDpi = 96,
                                .keepMetadata = true});
    EXPECT_EQ(*settings.optionsFor(MediaKind::image).as<ImageOptions>(),
              ImageOptions{}.copyWith({.quality = 100, .keepMetadata = true}));
    EXPECT_EQ(settings.optionsFor(MediaKind::audio).as<AudioOptions>()->preset,
              AudioQualityPreset::low);
    EXPECT_EQ(settings.optionsFor(MediaKind::video).as<VideoOptions>()->preset,
              AudioQualityPreset::medium);
    EXPECT_EQ(settings.optionsFor(MediaKind::document).as<DocumentOptions>()->dpi, 96);
}

TEST_F(Stores, BuiltInPresetsByFamily) {
    // Collects names in the order the family lists them, so the expectations pin the order as well
    // as the membership.
    const auto names = [](std::optional<MediaKind> kind) {
        QStringList result;
        for (const auto& preset : BuiltInPresets::forFamily(kind)) {
            result.append(preset.name);
        }
        return result;
    };
    EXPECT_EQ(names(MediaKind::audio),
              QStringList({"Loudness Normalized Audio", "Podcast Voice", "Lossless Archive"}));
    EXPECT_EQ(names(MediaKind::document),
              QStringList({"PDF Pages for Print", "PDF Pages for Web"}));
    // No family gives an empty list, not the whole catalogue.
    EXPECT_TRUE(names(std::nullopt).isEmpty());
    EXPECT_EQ(BuiltInPresets::all().size(), 11u);
    // A side left open prints as auto, so 1600xauto fixes only the width and autox720 below only
    // the height.
    EXPECT_EQ(BuiltInPresets::all().front().description(), "WebP · Quality 80 · 1600xauto");
    // Found by position, so adding or moving a preset ahead of index 3 breaks the checks that
    // follow.
    const auto& discord = BuiltInPresets::all()[3];
    // 25 × 1024 × 1024 = 26214400, so the MB in the description stands for 1048576 bytes.
    EXPECT_EQ(discord.options.as<VideoOptions>()->targetSizeBytes, 26214400);
    EXPECT_EQ(discord.description(), "MP4 (H.264) · Medium · target 25.0 MB · autox720");
}

TEST_F(Stores, UserPresetsRoundTripWithoutBuiltIns) {
    PresetService service(store);
    ConversionPreset mine{"user.1",
                          "Tiny",
                          MediaKind::image,
                          QString("jpg"),
                          ImageOptions{}.copyWith({.quality = 40}),
                          false};
    // A built-in preset is passed in on purpose. The stored text checked below holds only the
    // user's preset, so the built-in is dropped while saving and not merely hidden on load.
    ASSERT_TRUE(service.save({mine, BuiltInPresets::all().front()}));
    const auto loaded = service.load();
    // ASSERT stops the test here on a wrong size, because front() on an empty vector is undefined
    // behaviour.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front(), mine);
    EXPECT_EQ(*store.read(PresetService::storeKey),
              QString::fromStdString("[" + mine.toJson().dump() + "]"));
}

TEST_F(Stores, PresetReaderSkipsUnknownFormatsAndDropsEverythingOnAWrongType) {
    PresetService service(store);
    // Three of the four elements are skipped one by one: an unknown output format, an unknown
    // family and a bare number. A null output format is allowed, so user.b survives.
    storeText(
        PresetService::storeKey,
        R"([{"id":"user.a","name":"Old","family":"image","outputFormatId":"jxl","options":{"kind":"image"}},
                  {"id":"user.b","name":"Any","family":"image","outputFormatId":null,"options":{"kind":"image","quality":50}},
                  {"id":"user.c","name":"No family","family":"spreadsheet","options":{"kind":"image"}},
                  7])");
    const auto loaded = service.load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front().id, "user.b");
    // With no output format the description starts at the quality, with no format name before it.
    EXPECT_EQ(loaded.front().description(), "Quality 50");

    // Here the quality is text where a number belongs. That empties the whole result, including
    // user.b, which has no such fault.
    storeText(PresetService::storeKey,
              R"([{"id":"user.b","name":"Any","family":"image","options":{"kind":"image"}},
                  {"id":"user.d","name":"Bad","family":"image","options":{"kind":"image","quality":"high"}}])");
    EXPECT_TRUE(service.load().empty());
    storeText(PresetService::storeKey, R"({"not": "a list"})");
    EXPECT_TRUE(service.load().empty());
}

// Builds a complete entry that differs only by id. Outcome and file count are left at their
// defaults, which the stored text below shows as success and 1. The 10 milliseconds make a writer
// that drops or fails to pad them visible, since they must appear as .010.
HistoryEntry entry(const QString& id) {
    HistoryEntry result;
    result.id = id;
    result.inputName = "photo.jpg";
    result.inputFormatId = "jpg";
    result.outputFormatId = "png";
    result.outputKind = MediaKind::image;
    result.timestamp = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 10));
    result.sizeBefore = 1000;
    result.outputPath = QString("/out/photo.png");
    result.sizeAfter = 600;
    result.elapsedMs = 42;
    return result;
}

TEST_F(Stores, HistoryRoundTripKeyOrderAndDerivedTexts) {
    HistoryService service(store);
    const HistoryEntry written = entry("a");
    ASSERT_TRUE(service.save({written}));
    EXPECT_EQ(service.load(), std::vector<HistoryEntry>{written});
    // Pins key order and spelling, and shows that unset optional fields are written as null.
    EXPECT_EQ(*store.read(HistoryService::storeKey),
              R"([{"id":"a","inputName":"photo.jpg","inputFormatId":"jpg","outputFormatId":"png",)"
              R"("outputKind":"image","timestamp":"2026-05-06T07:08:09.010","sizeBefore":1000,)"
              R"("outcome":"success","outputPath":"/out/photo.png","sizeAfter":600,"elapsedMs":42,)"
              R"("outputFileCount":1,"errorMessage":null,"operation":null}])");
    EXPECT_EQ(written.formatTransition(), "JPG → PNG");
    // From 1000 to 600 bytes is a change of -400 ÷ 1000, hence -40%.
    EXPECT_EQ(written.sizeDelta(), "-40%");
    // An operation name replaces the format pair, in capitals, and without a size after the run
    // there is no percentage to show.
    HistoryEntry tool = written;
    tool.operation = QString("merge");
    tool.sizeAfter.reset();
    EXPECT_EQ(tool.formatTransition(), "MERGE");
    EXPECT_EQ(tool.sizeDelta(), "");
}

TEST_F(Stores, HistoryReaderRules) {
    HistoryService service(store);
    // Only the first entry is usable. The others have an unreadable timestamp, an unknown outcome
    // and no id, and each is skipped without harming its neighbours. A failed outcome is a valid
    // one and is kept.
    storeText(
        HistoryService::storeKey,
        R"([{"id":"a","inputName":"a.jpg","timestamp":"2026-01-01T10:00:00.000","outputKind":"image","outcome":"failed"},
                  {"id":"b","inputName":"b.jpg","timestamp":"yesterday","outputKind":"image","outcome":"success"},
                  {"id":"c","inputName":"c.jpg","timestamp":"2026-01-01T10:00:00.000","outputKind":"image","outcome":"partial"},
                  {"inputName":"d.jpg","timestamp":"2026-01-01T10:00:00.000","outputKind":"image","outcome":"success"}])");
    const auto loaded = service.load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, "a");
    // The first entry leaves these fields out, so they take their defaults: one file, a size of 0
    // and an empty format.
    EXPECT_EQ(loaded[0].outputFileCount, 1);
    EXPECT_EQ(loaded[0].sizeBefore, 0);
    EXPECT_EQ(loaded[0].inputFormatId, "");
    EXPECT_EQ(loaded[0].outcome, HistoryOutcome::failed);

    // A size given as text is neither converted to 12 nor replaced by the default 0; nothing is
    // loaded.
    storeText(
        HistoryService::storeKey,
        R"([{"id":"a","inputName":"a.jpg","timestamp":"2026-01-01T10:00:00.000","outputKind":"image","outcome":"success","sizeBefore":"12"}])");
    EXPECT_TRUE(service.load().empty());
}

TEST_F(Stores, HistorySavesOnlyTheTwentyNewest) {
    HistoryService service(store);
    std::vector<HistoryEntry> entries;
    // The entries share one timestamp and differ by id, so position decides what is kept: 0 to 19
    // stay and 20 to 24 are cut. Callers therefore have to put the newest first.
    for (int i = 0; i < 25; ++i) {
        entries.push_back(entry(QString::number(i)));
    }
    ASSERT_TRUE(service.save(entries));
    const auto loaded = service.load();
    ASSERT_EQ(loaded.size(), 20u);
    EXPECT_EQ(loaded.back().id, "19");
}

}  // namespace
