#include "state/availability_notifier.h"

#include <gtest/gtest.h>

#include "support/canned_dialogs.h"
#include "support/event_wait.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// An engine without H.264 encoders and without the HEIC encoder plug-in.
class NoH264Engine : public FfmpegService {
public:
    QSet<QString> encoders() override {
        return {"libvpx-vp9", "libmp3lame", "aac",       "libwebp",
                "pcm_s16le",  "flac",       "libvorbis", "libopus"};
    }
    QSet<QString> decoders() override { return {"h264"}; }
};

// Reading stays possible while both writers are off, so only the output side is limited.
class NoHeicWriter : public HeifSupport {
public:
    bool canWriteHeic() override { return false; }
    bool canWriteAvif() override { return false; }
    bool canReadHeif() override { return true; }
};

// Members are built in declaration order and destroyed in reverse. The draft needs files and
// settings, and availability needs the draft and capabilities, so moving a member up can hand out
// a reference to an object that does not exist yet.
class Availability : public ::testing::Test {
protected:
    TempFolder folder;
    FileService files{std::make_shared<CannedDialogs>()};
    SettingsService settingsService{PreferencesStore(folder.filePath("config"))};
    SettingsNotifier settings{settingsService};
    DraftNotifier draft{files, settings};
    NoH264Engine engine;
    CapabilityService capabilities{engine, nullptr, std::make_shared<NoHeicWriter>()};
    AvailabilityNotifier availability{draft, capabilities};
    int changes = 0;

    void SetUp() override {
        QObject::connect(&availability, &AvailabilityNotifier::changed, [this] { ++changes; });
    }

    // Counts from the moment of the call, so a change signalled earlier does not satisfy the wait.
    // Call it straight after the edit, before events are processed.
    bool waitForChange() {
        const int before = changes;
        return processEventsUntil([&] { return changes > before; });
    }

    QStringList unavailable() const {
        QStringList ids;
        for (const auto& answer : availability.state()) {
            if (!answer.available) {
                ids.append(answer.formatId);
            }
        }
        return ids;
    }
};

TEST_F(Availability, OneAnswerPerOfferedOutputInOrder) {
    EXPECT_TRUE(availability.state().empty());
    draft.addPaths({folder.write("clip.mkv")});
    ASSERT_TRUE(waitForChange());
    QStringList ids;
    for (const auto& answer : availability.state()) {
        ids.append(answer.formatId);
    }
    EXPECT_EQ(ids, draft.state().offeredFormatIds());
    EXPECT_EQ(unavailable(), QStringList({"mp4", "mov"}));
    EXPECT_EQ(availability.find("mp4")->reason,
              QString("This build has no libopenh264 or libx264 encoder."));

    // Removing the only file clears the answers at once, without a wait.
    draft.removeFile(draft.state().files.front().path);
    EXPECT_TRUE(availability.state().empty());
}

TEST_F(Availability, PictureEditsAskAgainAndOtherOptionChangesDoNot) {
    draft.addPaths({folder.write("photo.png")});
    ASSERT_TRUE(waitForChange());
    EXPECT_EQ(unavailable(), QStringList({"heic", "avif", "txt", "pdfocr"}));
    EXPECT_EQ(availability.find("heic")->reason,
              QString("HEIC output needs libheif with an HEVC encoder (x265) on this computer."));

    // Taken as a copy, because setOptions replaces the options that the pointer refers to. Both
    // edits start from this copy, so the second one carries the rotation but not the quality of
    // 40.
    const ImageOptions current = *draft.state().options.as<ImageOptions>();
    draft.setOptions(current.copyWith({.quality = 40}));
    draft.setOptions(current.copyWith({.rotationDegrees = 90}));
    ASSERT_TRUE(waitForChange());
    // One change came from adding the file and one from the rotation; the quality edit added none.
    // The reason for heic is now a different one, so an answer depends on the picture edits as
    // well as on the format.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(availability.find("heic")->reason, QString("This device has no encoder for HEIC."));
}

}  // namespace
