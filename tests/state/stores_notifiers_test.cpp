// The settings, preset and history holders: values change at once, are written in full, and
// read back by a fresh holder over the same store.
#include <gtest/gtest.h>

#include <functional>

#include "state/history_notifier.h"
#include "state/preset_notifier.h"
#include "state/settings_notifier.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

class Notifiers : public ::testing::Test {
protected:
    // The order matters: members are built as declared, the store needs the folder's path and the
    // services need the store. Reading the store directly lets a test see what a service really
    // wrote.
    TempFolder folder;
    PreferencesStore store{folder.path()};
    SettingsService settingsService{store};
    PresetService presetService{store};
    HistoryService historyService{store};
};

TEST_F(Notifiers, SettingsSettersClampNotifyAndPersist) {
    SettingsNotifier settings(settingsService);
    int changes = 0;
    QObject::connect(&settings, &SettingsNotifier::changed, [&] { ++changes; });
    EXPECT_EQ(settings.current(), AppSettings{});

    // The value is out of range, yet the setter returns true: the result tells whether the write
    // worked, not whether the value was clamped.
    EXPECT_TRUE(settings.setImageQuality(150));
    EXPECT_EQ(settings.current().defaultImageQuality, 100);
    // The resolution is held between 36 and 600, so 20 is raised to 36 and 1200 is lowered to 600.
    settings.setPdfDpi(20);
    EXPECT_EQ(settings.current().defaultPdfDpi, 36);
    settings.setPdfDpi(1200);
    EXPECT_EQ(settings.current().defaultPdfDpi, 600);
    EXPECT_EQ(changes, 3);

    settings.setOutputLocation(OutputLocation::custom, QString("/exports"));
    // Called without a directory, the setter leaves the earlier one in place, so a later switch
    // back to custom still finds "/exports".
    settings.setOutputLocation(OutputLocation::alongsideSource);
    EXPECT_EQ(settings.current().outputLocation, OutputLocation::alongsideSource);
    EXPECT_EQ(settings.current().customOutputDirectory, QString("/exports"));
    // A second holder starts from what is stored, so equality here shows that the changes above
    // were written.
    EXPECT_EQ(SettingsNotifier(settingsService).current(), settings.current());

    settings.resetToDefaults();
    EXPECT_EQ(settings.current().customOutputDirectory, std::nullopt);
    EXPECT_EQ(settingsService.load(), AppSettings{});
}

TEST_F(Notifiers, SettingsWriteFailureReachesTheCallerButTheValueApplies) {
    // A plain file stands where a parent folder would be needed, so "config" cannot be created
    // below it, whatever rights the test runs with.
    const QString blocked = folder.write("not-a-folder");
    SettingsService unwritable{PreferencesStore(blocked + "/config")};
    SettingsNotifier settings(unwritable);
    EXPECT_FALSE(settings.setKeepMetadata(true));
    EXPECT_TRUE(settings.current().keepMetadata);
}

// The id stays empty because add() assigns one and returns the finished preset. Callers must use
// that returned copy to rename, remove or find it.
ConversionPreset imagePreset(const QString& name) {
    return {"", name, MediaKind::image, QString("png"), ImageOptions{}, false};
}

TEST_F(Notifiers, PresetsNewestFirstAfterTheBuiltIns) {
    PresetNotifier presets(presetService);
    const ConversionPreset a = presets.add(imagePreset("A"));
    const ConversionPreset b = presets.add(imagePreset("B"));
    EXPECT_TRUE(a.id.startsWith("user."));
    // Five characters for "user." and 36 for a UUID written without braces.
    EXPECT_EQ(a.id.size(), 5 + 36);
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.builtIn);

    QStringList names;
    for (const auto& preset : presets.presetsForFamily(MediaKind::image)) {
        names.append(preset.name);
    }
    // The built-ins keep their fixed order at the front. The user's own follow with the newest
    // first, so B comes before A.
    EXPECT_EQ(names, QStringList({"Web Ready Image", "Email-friendly Image", "Print-quality Image",
                                  "B", "A"}));
    // No family means no presets, not the presets of every family.
    EXPECT_TRUE(presets.presetsForFamily(std::nullopt).empty());
    EXPECT_EQ(PresetNotifier(presetService).userPresets(), presets.userPresets());
    EXPECT_EQ(presets.findById("builtin.audio.podcast")->name, "Podcast Voice");
    EXPECT_EQ(presets.findById(b.id)->name, "B");
}

TEST_F(Notifiers, PresetRenameTrimsAndIgnoresBlankNames) {
    PresetNotifier presets(presetService);
    const ConversionPreset a = presets.add(imagePreset("A"));
    // Trimming leaves nothing of this name, so the rename is dropped and "A" stays.
    presets.rename(a.id, "   ");
    EXPECT_EQ(presets.userPresets().front().name, "A");
    presets.rename(a.id, "  Holiday  ");
    EXPECT_EQ(presets.userPresets().front().name, "Holiday");
    presets.remove(a.id);
    EXPECT_TRUE(presets.userPresets().empty());
    presets.add(imagePreset("C"));
    presets.clear();
    // Clearing removes the key itself instead of storing an empty list.
    EXPECT_EQ(store.read(PresetService::storeKey), std::nullopt);
}

TEST_F(Notifiers, HistoryKeepsTheTwentyNewest) {
    HistoryNotifier history(historyService);
    // Ids 0 to 20 make 21 entries, one over the limit. The oldest, "0", falls out, which leaves
    // "20" in front and "1" at the back.
    for (int i = 0; i < 21; ++i) {
        HistoryEntry entry;
        entry.id = QString::number(i);
        entry.inputName = "in.jpg";
        entry.timestamp = QDateTime::currentDateTime();
        history.add(entry);
    }
    ASSERT_EQ(history.entries().size(), 20u);
    EXPECT_EQ(history.entries().front().id, "20");
    EXPECT_EQ(history.entries().back().id, "1");
    // Entries change in memory at once but are written on another thread, so the store may be read
    // only after this wait.
    ASSERT_TRUE(history.waitForWrites());
    EXPECT_EQ(historyService.load().size(), 20u);
    // A burst of changes is written a few times, not once per change.
    EXPECT_LT(history.writeCount(), 21);
    history.remove("20");
    EXPECT_EQ(history.entries().front().id, "19");
    history.clear();
    EXPECT_TRUE(history.entries().empty());
    ASSERT_TRUE(history.waitForWrites());
    EXPECT_EQ(store.read(HistoryService::storeKey), std::nullopt);
}

HistoryEntry historyEntry(const QString& id) {
    HistoryEntry entry;
    entry.id = id;
    entry.inputName = "in.jpg";
    entry.timestamp = QDateTime::currentDateTime();
    return entry;
}

// Reads through the service, not through a holder, so the ids are those in the store and not those
// in memory.
QStringList storedIds(const HistoryService& service) {
    QStringList ids;
    for (const HistoryEntry& entry : service.load()) {
        ids.append(entry.id);
    }
    return ids;
}

// Each change is handed to the writer thread at once, while the writes of earlier ones may
// still be under way: whatever was handed over last is what the store holds in the end.
TEST_F(Notifiers, TheLastHistoryChangeIsWhatTheStoreKeeps) {
    struct Case {
        const char* title;
        std::function<void(HistoryNotifier&)> lastChange;
        std::optional<QStringList> stored;  // none: nothing stored
    };
    // Thirty adds with ids 0 to 29 leave 29 down to 10 after the cut to twenty. An add then puts
    // "last" before 29 and 28, and removing 29 leaves 28 in front. After clearing, "after" must
    // stand alone: an older write landing late would bring the others back.
    const std::vector<Case> cases = {
        {"an add", [](HistoryNotifier& h) { h.add(historyEntry("last")); },
         QStringList{"last", "29", "28"}},
        {"a removal", [](HistoryNotifier& h) { h.remove("29"); }, QStringList{"28", "27", "26"}},
        {"clearing", [](HistoryNotifier& h) { h.clear(); }, std::nullopt},
        {"clearing, then an add",
         [](HistoryNotifier& h) {
             h.clear();
             h.add(historyEntry("after"));
         },
         QStringList{"after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from an empty store, or ids left by the case before could pass for its
        // result.
        store.remove(HistoryService::storeKey);
        {
            // The inner scope ends the holder's life before the store is read below.
            HistoryNotifier history(historyService);
            for (int i = 0; i < 30; ++i) {
                history.add(historyEntry(QString::number(i)));
            }
            c.lastChange(history);
            // No wait: the holder going must finish the write itself.
        }
        if (!c.stored) {
            EXPECT_EQ(store.read(HistoryService::storeKey), std::nullopt);
            continue;
        }
        // Takes at most three ids. A shorter list is compared whole, so "after" must be the only
        // entry.
        EXPECT_EQ(storedIds(historyService).mid(0, 3), *c.stored);
    }
}

TEST_F(Notifiers, AHistoryThatCannotBeWrittenStillChangesAndSaysSoWhenAsked) {
    const QString blocked = folder.write("not-a-folder");
    HistoryService unwritable{PreferencesStore(blocked + "/config")};
    HistoryNotifier history(unwritable);
    int changes = 0;
    QObject::connect(&history, &HistoryNotifier::changed, [&] { ++changes; });
    // The change is applied and signalled without waiting for the write, so the failure shows up
    // only in waitForWrites().
    history.add(historyEntry("a"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(history.entries().front().id, "a");
    EXPECT_FALSE(history.waitForWrites());
    // The failure is told once, to the first wait after it.
    EXPECT_TRUE(history.waitForWrites());
}

TEST_F(Notifiers, AnOverlongStoredHistoryIsCutAtTheNextAdd) {
    // Ids run from old0 to old24, with old0 in front, the place of the newest entry.
    std::vector<HistoryEntry> stored;
    for (int i = 0; i < 25; ++i) {
        HistoryEntry entry;
        entry.id = QString("old%1").arg(i);
        entry.inputName = "in.jpg";
        entry.timestamp = QDateTime::currentDateTime();
        stored.push_back(entry);
    }
    // Write 25 directly, as an older version might have.
    Json array = Json::array();
    for (const auto& entry : stored) {
        array.push_back(entry.toJson());
    }
    store.write(HistoryService::storeKey, QString::fromStdString(array.dump()));
    HistoryNotifier history(historyService);
    // Loading does not shorten the list; only the next add does.
    EXPECT_EQ(history.entries().size(), 25u);
    // A copy of a stored entry under a new id, so every other field is filled in.
    HistoryEntry fresh = stored.front();
    fresh.id = "new";
    history.add(fresh);
    ASSERT_EQ(history.entries().size(), 20u);
    ASSERT_TRUE(history.waitForWrites());
    EXPECT_EQ(historyService.load().size(), 20u);
    EXPECT_EQ(history.entries().front().id, "new");
    // 25 old entries and one new make 26, so six go from the back, old19 to old24.
    EXPECT_EQ(history.entries().back().id, "old18");
}

}  // namespace
