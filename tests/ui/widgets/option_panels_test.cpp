/*
 * Drives the option panels as a user would and checks both the widgets and the options they
 * produce. The fixture feeds a context to QualityControls, finds child widgets by object name, and
 * writes each changed signal back into the context before refreshing, so an edit makes a full
 * round trip. Tests that depend on a clip's length must first wait for the media probes, which
 * answer through the event loop. The tables cover the values where a hint, a caption or the number
 * of slider steps changes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <chrono>

#include "state/media_probes.h"
#include "support/event_wait.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "ui/widgets/audio_controls.h"
#include "ui/widgets/document_controls.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/image_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/quality_controls.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/trim_editor.h"
#include "ui/widgets/warning_card.h"

namespace {

using namespace std::chrono_literals;

// A panel shown in a window, whose changes go back into it as the draft would send them.
class Panels : public ::testing::Test {
protected:
    // Declaration order matters: probes are built from ffmpeg and controls from probes. Members
    // are destroyed in reverse, so each one outlives those that use it, and the folder goes last.
    TempFolder folder;
    FfmpegService ffmpeg;
    MediaProbes probes{ffmpeg};
    QualityControls controls{probes};
    OptionContext context;

    // Closes the loop between panel and options. Without it context.options would keep the values
    // given to show(), and the tests could not see the result of a click or a key.
    void SetUp() override {
        QObject::connect(&controls, &QualityControls::changed,
                         [this](const ConversionOptions& next) {
                             context.options = next;
                             controls.refresh(context);
                         });
        controls.resize(640, 900);
        controls.show();
    }

    void show(const ConversionOptions& options, const QString& format,
              std::optional<QString> path = std::nullopt,
              std::optional<qint64> size = std::nullopt) {
        context = OptionContext{options, format, path, size, false};
        controls.refresh(context);
        // A new panel is shown at the next turn of the event loop.
        QCoreApplication::processEvents();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing name
    // is recorded as a failure, and the null pointer still goes back to the caller.
    template <typename T = QWidget>
    T* child(const QString& name) const {
        T* found = controls.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    bool shown(const QString& name) const { return child<QWidget>(name)->isVisible(); }

    // Valid only while the context holds VideoOptions, because the result of as() is dereferenced
    // unchecked.
    const VideoOptions& video() const { return *context.options.as<VideoOptions>(); }

    // Waits until the probes know the clip, and the panel has shown it.
    void waitForProbe(const QString& path) {
        // A value here means that the probe has answered, not that it found a length: the test
        // with an unreadable clip passes this wait too. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_TRUE(processEventsUntil([&] {
            return probes.mediaDuration(path).has_value() &&
                   probes.mediaDimensions(path).has_value();
        }));
        controls.refresh(context);
    }
};

struct QualityCase {
    QString format;
    int quality;
    bool slider;
    QString hint;
};

[[maybe_unused]] void PrintTo(const QualityCase& row, std::ostream* out) {
    *out << row.format.toStdString() << " at " << row.quality;
}

class ImageQuality : public Panels, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(ImageQuality, ShowsTheSliderWithItsHintOrTheLosslessNote) {
    show(ImageOptions{}.copyWith({.quality = GetParam().quality}), GetParam().format);
    auto* quality = child<SliderRow>("quality");
    EXPECT_EQ(quality->isVisible(), GetParam().slider);
    // The slider and the lossless note exclude each other, so exactly one of them is visible for a
    // format.
    EXPECT_EQ(shown("losslessNote"), !GetParam().slider);
    if (GetParam().slider) {
        EXPECT_EQ(quality->badge(), QString::number(GetParam().quality));
        EXPECT_EQ(quality->hint(), GetParam().hint);
    }
}

// The pairs 95 and 94, and 60 and 59, sit on either side of a change of hint. The png and tiff
// rows have no hint to compare, as their slider is hidden.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ImageQuality,
    ::testing::Values(QualityCase{"png", 85, false, ""}, QualityCase{"tiff", 85, false, ""},
                      QualityCase{"jpg", 95, true, "Visually identical. Large files."},
                      QualityCase{"jpg", 94, true, "Great for photos and sharing."},
                      QualityCase{"webp", 60, true, "Smaller files, some softness."},
                      QualityCase{"avif", 59, true, "Tiny files, noticeable artefacts."}));

TEST_F(Panels, ImageSizeFieldsSetAndClearTheirSide) {
    show(ImageOptions{}.copyWith(
             {.resizeMode = ResizeMode::dimensions, .width = 800, .height = 600}),
         "jpg");
    auto* width = child<NumberField>("width");
    EXPECT_EQ(width->edit()->text(), QString("800"));
    // With the whole text selected, one Backspace empties the field. An empty field must clear the
    // width to nullopt, not to zero, and the summary then shows that side as auto.
    width->edit()->selectAll();
    QTest::keyClick(width->edit(), Qt::Key_Backspace);
    EXPECT_EQ(context.options.as<ImageOptions>()->width, std::nullopt);
    EXPECT_TRUE(context.options.summary().contains("autox600"))
        << context.options.summary().toStdString();
    child<NumberField>("height")->edit()->clear();
    // The letter is refused and the field stops at five digits, so of 12a34567 only 12345 remains.
    QTest::keyClicks(child<NumberField>("height")->edit(), "12a34567");
    EXPECT_EQ(context.options.as<ImageOptions>()->height, 12345);
    // The output size set above does not count as an edit of the picture.
    EXPECT_EQ(child<QLabel>("editsSummary")->text(), QString("No changes to the picture."));
    EXPECT_FALSE(child<QPushButton>("openEditor")->isEnabled());
    EXPECT_FALSE(shown("resetEdits"));
}

TEST_F(Panels, AudioSampleRateGoesBackToTheOriginal) {
    show(AudioOptions{}, "mp3");
    auto* rate = child<DropDown>("sampleRate");
    EXPECT_EQ(rate->itemText(4), QString("48 kHz"));
    rate->setCurrentIndex(4);
    // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the test sends
    // it by hand.
    Q_EMIT rate->activated(4);
    EXPECT_EQ(context.options.as<AudioOptions>()->sampleRate, 48000);
    rate->setCurrentIndex(0);
    Q_EMIT rate->activated(0);
    EXPECT_EQ(rate->itemText(0), QString("Match the original"));
    // Index 0 stands for no rate at all, so the option returns to nullopt instead of holding a
    // number.
    EXPECT_EQ(context.options.as<AudioOptions>()->sampleRate, std::nullopt);
    EXPECT_EQ(child<InfoRow>("audioPresetNote")->text(),
              QString("Targets 256 kbps. Lossless formats ignore this."));
}

struct DpiCase {
    int dpi;
    QString caption;
};

[[maybe_unused]] void PrintTo(const DpiCase& row, std::ostream* out) {
    *out << row.dpi << " dpi";
}

class DocumentResolution : public Panels, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(DocumentResolution, CaptionFollowsTheDpi) {
    show(DocumentOptions{}.copyWith({.dpi = GetParam().dpi}), "png");
    auto* dpi = child<SliderRow>("pageResolution");
    EXPECT_EQ(dpi->badge(), QString("%1 DPI").arg(GetParam().dpi));
    EXPECT_EQ(dpi->hint(), GetParam().caption);
}

// 96 is the last value of the lowest caption and 97 the first of the next; 201 falls in the
// highest one.
INSTANTIATE_TEST_SUITE_P(Dpis, DocumentResolution,
                         ::testing::Values(DpiCase{96, "Screen quality. Fast and small."},
                                           DpiCase{97, "Good for reading and printing."},
                                           DpiCase{201, "Sharp output. Large files and slower."}));

TEST_F(Panels, ClearingThePageRangeExportsAllPages) {
    show(DocumentOptions{}, "png");
    auto* range = child<QLineEdit>("page-range");
    EXPECT_EQ(range->placeholderText(), QString("All pages, or e.g. 2-7"));
    QTest::keyClicks(range, "2-7");
    EXPECT_EQ(context.options.as<DocumentOptions>()->pageRange, QString("2-7"));
    // One Backspace for each character of 2-7. The panel is refreshed between the keys, and the
    // emptied field must end as nullopt, not as an empty string.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(range, Qt::Key_Backspace);
    }
    EXPECT_EQ(context.options.as<DocumentOptions>()->pageRange, std::nullopt);
    EXPECT_EQ(range->text(), QString());
}

TEST_F(Panels, ALongClipWithATooSmallTargetOffersToTrimIt) {
    // Ten minutes at one tiny frame per second and without sound: the length matters here, and the
    // rest is kept small so the clip is cheap to make.
    const QString clip = MediaClips::makeVideo(
        folder.filePath("ten-minutes.mp4"),
        {.seconds = 600, .width = 64, .height = 64, .fps = 1, .audio = false});
    // 26214400 bytes are 25 × 1024 × 1024, the 25.0 MB named in the warning.
    show(VideoOptions{}.copyWith({.targetSizeBytes = std::optional<qint64>(26214400)}), "mp4", clip,
         QFileInfo(clip).size());
    waitForProbe(clip);
    auto* warning = child<WarningCard>("sizeTargetWarning");
    ASSERT_TRUE(warning->isVisible());
    EXPECT_TRUE(
        warning->text().contains("Trim the clip to 6:58 or less to guarantee under 25.0 MB."))
        << warning->text().toStdString();
    EXPECT_FALSE(shown("fastExport"));  // no fast export with a size target
    QTest::mouseClick(warning->action(), Qt::LeftButton);
    EXPECT_EQ(video().trimStart, Duration::zero());
    // The button sets the exact limit of 418.092 s. The warning shows it in whole seconds, 6 × 60
    // + 58 = 418, hence 6:58.
    EXPECT_EQ(video().trimEnd, Duration(418092ms));
    // The click changed the options, the fixture refreshed the panel, and the trimmed clip now
    // fits the target.
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(Panels, AShortGifSourceNeedsNoTrimButton) {
    const QString clip = MediaClips::makeVideo(folder.filePath("two.mp4"),
                                               {.seconds = 2, .width = 64, .height = 64});
    show(VideoOptions{}.withGifDefaults(), "gif", clip, QFileInfo(clip).size());
    waitForProbe(clip);
    auto* warning = child<WarningCard>("gifWarning");
    EXPECT_EQ(warning->status(), QString("Selected: 0:02 of the clip."));
    // The warning card still shows its status for a two-second clip, but there is nothing worth
    // trimming, so its button is hidden.
    EXPECT_FALSE(warning->action()->isVisible());
    EXPECT_EQ(child<InfoRow>("gifFrameRateNote")->text(),
              QString("12 frames per second. Halving it roughly halves the file."));
    EXPECT_TRUE(child<ChoiceChip>("gif-480p")->isSelected());
}

struct StepsCase {
    double seconds;
    int steps;
};

[[maybe_unused]] void PrintTo(const StepsCase& row, std::ostream* out) {
    *out << row.seconds << " s";
}

class TrimSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(TrimSteps, WholeSecondsUpToFiveMinutesThenContinuous) {
    const auto duration =
        std::chrono::duration_cast<Duration>(std::chrono::duration<double>(GetParam().seconds));
    EXPECT_EQ(TrimEditor::stepsFor(duration), GetParam().steps);
}

// Zero steps means a continuous slider. Half a second holds no whole second and gives 0, 300.9 s
// drops its fraction and still gets 300 steps, and 360 s is past the limit.
INSTANTIATE_TEST_SUITE_P(Lengths, TrimSteps,
                         ::testing::Values(StepsCase{0.5, 0}, StepsCase{1, 1}, StepsCase{120, 120},
                                           StepsCase{300.9, 300}, StepsCase{360, 0},
                                           StepsCase{600, 0}));

TEST_F(Panels, TrimFieldsTakeTimecodesAndRefuseLetters) {
    const QString clip = MediaClips::makeVideo(
        folder.filePath("minute.mp4"),
        {.seconds = 120, .width = 64, .height = 64, .fps = 2, .audio = false});
    show(VideoOptions{}, "webm", clip, QFileInfo(clip).size());
    waitForProbe(clip);
    auto* range = child<RangeSlider>("trimRange");
    EXPECT_TRUE(range->isVisible());
    // The clip lasts 120 s, which gives one step per second.
    EXPECT_EQ(range->steps(), 120);
    auto* end = child<QLineEdit>("trimEnd");
    // The panel can refresh while the text is being typed, so the check of the final text also
    // shows that unfinished input such as 1:3 was not rewritten on the way.
    QTest::keyClicks(end, "1:30");
    // An untouched start may be unset or zero; both mean the beginning of the clip.
    EXPECT_EQ(video().trimStart.value_or(Duration::zero()), Duration::zero());
    EXPECT_EQ(video().trimEnd, Duration(90s));
    EXPECT_EQ(end->text(), QString("1:30"));
    EXPECT_EQ(child<InfoRow>("trimSummary")->text(),
              QString("Converts 1:30 from the start point. The rest is skipped, which is what "
                      "makes it fast."));
    auto* start = child<QLineEdit>("trimStart");
    QTest::keyClicks(start, "abc");
    EXPECT_EQ(start->text(), QString());
    end->selectAll();
    QTest::keyClick(end, Qt::Key_Backspace);
    // Clearing the end removes the limit, and the summary goes back to the whole clip.
    EXPECT_EQ(video().trimEnd, std::nullopt);
    EXPECT_EQ(child<InfoRow>("trimSummary")->text(),
              QString("Converts the whole clip (2:00). Trimming converts less, much faster."));

    QTest::mouseClick(child<ChoiceChip>("trimLast15"), Qt::LeftButton);
    // The last 15 seconds of a 120 s clip start at 105 s, shown as 1:45.
    EXPECT_EQ(video().trimStart, Duration(105s));
    EXPECT_EQ(start->text(), QString("1:45"));
}

TEST_F(Panels, AClipWhoseLengthCannotBeReadHasOnlyTheTimeFields) {
    // The text is 11 bytes long, which is the size passed to show() below.
    const QString broken = folder.write("broken.mp4", "not a video");
    show(VideoOptions{}.copyWith({.targetSizeBytes = std::optional<qint64>(10485760)}), "mp4",
         broken, 11);
    waitForProbe(broken);
    // A slider needs a known length for its scale, while typed times do not, so the fields stay.
    EXPECT_FALSE(child<RangeSlider>("trimRange")->isVisible());
    EXPECT_TRUE(shown("trimStart"));
    auto* warning = child<WarningCard>("targetNotAppliedWarning");
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(),
              QString("The length of this clip could not be read, so there is no way to work out "
                      "the bitrate a 10.0 MB target needs. The quality setting will be used "
                      "instead."));
    // Without a length the summary leaves out the time in brackets that a readable clip gets.
    EXPECT_EQ(child<InfoRow>("trimSummary")->text(),
              QString("Converts the whole clip. Trimming converts less, much faster."));
}

}  // namespace
