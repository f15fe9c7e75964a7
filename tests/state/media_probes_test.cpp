/*
 * The test checks that media details are looked up in the background, announced by one signal per
 * answer and then kept. A first question starts a probe and returns nothing; asking again later
 * returns the stored answer. Results are nested optionals: the outer one is empty while the answer
 * is pending, the inner one when the probe failed.
 */
#include "state/media_probes.h"

#include <gtest/gtest.h>

#include "support/event_wait.h"
#include "support/media_clips.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

TEST(MediaProbes, AnswersArriveOnceAndAreKept) {
    TempFolder folder;
    MediaClips::VideoClip clip;
    clip.seconds = 2;
    clip.width = 320;
    clip.height = 240;
    // Stored as 320 by 240 with a quarter turn, so the size reported below has its sides swapped.
    clip.rotation = 90;
    const QString video = MediaClips::makeVideo(folder.filePath("phone.mp4"), clip);
    const QString broken = folder.write("broken.mp4", "not a video");

    FfmpegService ffmpeg;
    MediaProbes probes(ffmpeg);
    int arrivals = 0;
    QObject::connect(&probes, &MediaProbes::probed, [&] { ++arrivals; });

    EXPECT_EQ(probes.mediaDuration(video), std::nullopt);  // asked, not known yet
    EXPECT_EQ(probes.mediaDuration(video), std::nullopt);  // still one probe only
    // The condition asks again on each pass, which is harmless because a pending question does not
    // start a second probe.
    ASSERT_TRUE(processEventsUntil([&] { return probes.mediaDuration(video).has_value(); }));
    EXPECT_EQ(*probes.mediaDuration(video), Duration(2s));

    ASSERT_TRUE(processEventsUntil([&] { return probes.mediaDimensions(video).has_value(); }));
    EXPECT_EQ(*probes.mediaDimensions(video), QSize(240, 320));  // as the phone shows it

    ASSERT_TRUE(processEventsUntil([&] { return probes.mediaDuration(broken).has_value(); }));
    EXPECT_EQ(*probes.mediaDuration(broken), std::nullopt);          // a failed probe is kept too
    // The three answers are the duration and dimensions of the video and the duration of the
    // broken file.
    EXPECT_TRUE(processEventsUntil([&] { return arrivals == 3; }));  // one signal per answer

    int imageProbes = 0;
    // A replacement probe makes the made-up path below usable and counts its calls. The count
    // stays at one although the size is asked for repeatedly.
    probes.setImageProbe([&](const QString&) {
        ++imageProbes;
        return std::optional<QSize>(QSize(7, 9));
    });
    ASSERT_TRUE(processEventsUntil([&] { return probes.imageDimensions("/any.jpg").has_value(); }));
    EXPECT_EQ(*probes.imageDimensions("/any.jpg"), QSize(7, 9));
    EXPECT_EQ(imageProbes, 1);
}

}  // namespace
