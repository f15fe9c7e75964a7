/*
 * The tests follow a draft, the list of files to convert together with the output format, options
 * and notice. Files enter through addPaths or a canned file dialog and are reduced to one kind per
 * batch; choosing a format or preset then decides which family of options applies. Options start
 * from the saved settings and survive a format change only within the same family. Removing the
 * last file returns the draft to its initial state.
 */
#include "state/draft_notifier.h"

#include <gtest/gtest.h>

#include "support/canned_dialogs.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

class Draft : public ::testing::Test {
protected:
    TempFolder folder;
    std::shared_ptr<CannedDialogs> dialogs = std::make_shared<CannedDialogs>();
    FileService files{dialogs};
    SettingsService settingsService{PreferencesStore(folder.filePath("config"))};
    SettingsNotifier settings{settingsService};
    DraftNotifier draft{files, settings};

    const ConversionDraft& state() const { return draft.state(); }

    QStringList names() const {
        QStringList result;
        for (const auto& file : state().files) {
            result.append(file.name);
        }
        return result;
    }
};

// The notice counts accepted and ignored files separately. No format is chosen yet, but the
// options already hold the image settings.
TEST_F(Draft, OneKindPerBatchWithANoticeOfWhatWasLeftOut) {
    draft.addPaths({folder.write("a.jpg"), folder.write("b.mp3"), folder.write("c.png")});
    EXPECT_EQ(names(), QStringList({"a.jpg", "c.png"}));
    EXPECT_EQ(
        state().notice,
        QString("2 files dropped. 1 file ignored: a batch can only contain one type of file."));
    EXPECT_EQ(state().kind(), MediaKind::image);
    EXPECT_EQ(state().outputFormatId, std::nullopt);
    EXPECT_EQ(state().options, ConversionOptions(settings.current().imageOptions()));
}

// Each pick replaces the earlier notice, so the second one reports only the new file and not the
// duplicate before it.
TEST_F(Draft, PickingADuplicateAddsNothing) {
    const QString photo = folder.write("a.jpg");
    draft.addPaths({photo});
    dialogs->nextFiles = QStringList{photo};
    draft.pickFiles();
    EXPECT_EQ(names(), QStringList({"a.jpg"}));
    EXPECT_EQ(state().notice, QString("1 already in the list."));

    dialogs->nextFiles = QStringList{folder.write("b.jpg")};
    draft.pickFiles();
    EXPECT_EQ(state().notice, QString("1 file selected."));
}

TEST_F(Draft, UnsupportedOnlyLeavesTheDraftEmpty) {
    // A folder counts as an unsupported file, which makes two with the archive.
    draft.addPaths({folder.write("archive.zip"), folder.makeFolder("photos")});
    EXPECT_FALSE(state().hasFiles());
    EXPECT_EQ(state().notice, QString("2 unsupported files ignored."));
    EXPECT_EQ(state().outputFormatId, std::nullopt);
}

// Going from webp to png stays within image options, so the quality of 33 survives instead of
// falling back to the saved 60. Going to pdf switches to document options, which take their 200
// dpi from the settings although the input is a picture.
TEST_F(Draft, FormatsKeepOptionsWithinTheirFamily) {
    settings.setImageQuality(60);
    settings.setPdfDpi(200);
    draft.addPaths({folder.write("a.jpg")});
    draft.setFormat("webp");
    draft.setOptions(ImageOptions{}.copyWith({.quality = 33}));
    draft.setFormat("png");
    EXPECT_EQ(state().options.as<ImageOptions>()->quality, 33);
    draft.setFormat("pdf");
    ASSERT_NE(state().options.as<DocumentOptions>(), nullptr);
    EXPECT_EQ(state().options.as<DocumentOptions>()->dpi, 200);
    EXPECT_EQ(state().optionsFamily(), MediaKind::document);
    // An unknown format id is ignored and the earlier choice stays.
    draft.setFormat("nonsense");
    EXPECT_EQ(state().outputFormatId, QString("pdf"));
}

// The output format alone does not decide the family. A png made from a pdf uses document options,
// while one made from a jpg uses image options; a gif from a video keeps video options, but an mp3
// from it uses audio options.
TEST_F(Draft, FamiliesFollowTheInputForPicturesOfPagesAndGifsOfVideos) {
    draft.addPaths({folder.write("book.pdf")});
    draft.setFormat("png");
    EXPECT_NE(state().options.as<DocumentOptions>(), nullptr);
    draft.clear();

    draft.addPaths({folder.write("clip.mp4")});
    draft.setFormat("gif");
    // This points into the draft's options, so it has to be read before the next setFormat
    // replaces them.
    const VideoOptions* gif = state().options.as<VideoOptions>();
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->fps, 12);
    EXPECT_EQ(gif->height, 480);
    EXPECT_EQ(gif->trimEnd, Duration(15s));
    draft.setFormat("mp3");
    EXPECT_NE(state().options.as<AudioOptions>(), nullptr);
    draft.clear();

    draft.addPaths({folder.write("song.flac")});
    EXPECT_EQ(state().optionsFamily(), MediaKind::audio);
}

TEST_F(Draft, PresetsSetFormatAndOptionsAndClearTheNotice) {
    draft.addPaths({folder.write("clip.mov")});
    // There must be a notice to begin with, or the check that the preset clears it would prove
    // nothing.
    ASSERT_TRUE(state().notice);
    // The preset carries untouched video options, yet the draft ends up with the 12 fps that gif
    // gets by default.
    ConversionPreset gif{"user.x", "Gif", MediaKind::video, QString("gif"), VideoOptions{}, false};
    draft.applyPreset(gif);
    EXPECT_EQ(state().outputFormatId, QString("gif"));
    EXPECT_EQ(state().options.as<VideoOptions>()->fps, 12);
    EXPECT_EQ(state().notice, std::nullopt);

    // Without a format the preset leaves gif in place, and its explicit 24 fps wins over the gif
    // default.
    ConversionPreset keepsFormat{
        "user.y", "Same", MediaKind::video, std::nullopt, VideoOptions{}.copyWith({.fps = 24}),
        false};
    draft.applyPreset(keepsFormat);
    EXPECT_EQ(state().outputFormatId, QString("gif"));
    EXPECT_EQ(state().options.as<VideoOptions>()->fps, 24);
}

TEST_F(Draft, RemovingTheLastFileResetsEverything) {
    const QString a = folder.write("a.wav");
    const QString b = folder.write("b.wav");
    draft.addPaths({a, b});
    draft.setFormat("mp3");
    draft.removeFile(a);
    EXPECT_EQ(names(), QStringList({"b.wav"}));
    EXPECT_EQ(state().notice, std::nullopt);
    draft.removeFile(b);
    // Comparing with a default draft also covers the mp3 format and the options set above, not
    // just the file list.
    EXPECT_EQ(state(), ConversionDraft{});
}

}  // namespace
