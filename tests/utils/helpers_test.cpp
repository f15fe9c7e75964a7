/*
 * Pins down the text and number helpers by their edge cases: units, durations, relative times,
 * size changes, shortened names, extensions, scaled sizes and the support address. Most tests are
 * independent calls with a literal result, and two tables feed parameterised tests for byte sizes
 * and timecodes. Where a helper depends on the clock, the tests pass a fixed time, except for one
 * check of the current timestamp's shape.
 */
#include "utils/helpers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "models/resize_mode.h"
#include "support/qt_printers.h"

namespace {

using namespace std::chrono_literals;

struct BytesCase {
    qint64 bytes;
    const char* text;
};

class FormatBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(FormatBytes, UsesBinaryUnitsWithOneDecimalAboveBytes) {
    EXPECT_EQ(Helpers::formatBytes(GetParam().bytes), GetParam().text);
}

// A unit is 1024 of the one before it, so 1536 bytes are 1.5 KB. Negative sizes read as zero. TB
// is the largest unit, so 1024 to the fifth power stays 1024.0 TB.
INSTANTIATE_TEST_SUITE_P(Table, FormatBytes,
                         ::testing::Values(BytesCase{0, "0 B"}, BytesCase{-5, "0 B"},
                                           BytesCase{1, "1 B"}, BytesCase{1023, "1023 B"},
                                           BytesCase{1024, "1.0 KB"}, BytesCase{1536, "1.5 KB"},
                                           BytesCase{5242880, "5.0 MB"},
                                           BytesCase{3221225472LL, "3.0 GB"},
                                           BytesCase{1125899906842624LL, "1024.0 TB"}));

TEST(Helpers, FormatElapsedSwitchesToSecondsAboveNineHundredNinetyNineMilliseconds) {
    EXPECT_EQ(Helpers::formatElapsed(850ms), "850 ms");
    EXPECT_EQ(Helpers::formatElapsed(999ms), "999 ms");
    EXPECT_EQ(Helpers::formatElapsed(1s), "1.0 s");
    EXPECT_EQ(Helpers::formatElapsed(1500ms), "1.5 s");
    // There is no step up to minutes: 61 s stays in seconds.
    EXPECT_EQ(Helpers::formatElapsed(61s), "61.0 s");
    EXPECT_EQ(Helpers::formatElapsed(999900us), "999 ms");  // fractions of a millisecond drop
}

// Hours appear only when needed, and the minutes then get two digits: 3723 = 3600 + 2 × 60 + 3
// gives 1:02:03. Fractions are cut, not rounded, so 59.9 s is 0:59, and a minus sign is dropped.
TEST(Helpers, FormatDurationAndTimecode) {
    EXPECT_EQ(Helpers::formatDuration(5s), "0:05");
    EXPECT_EQ(Helpers::formatDuration(75s), "1:15");
    EXPECT_EQ(Helpers::formatDuration(3723s), "1:02:03");
    EXPECT_EQ(Helpers::formatDuration(59900ms), "0:59");
    EXPECT_EQ(Helpers::formatDuration(-75s), "1:15");
    EXPECT_EQ(Helpers::formatDuration(36000s), "10:00:00");
    EXPECT_EQ(Helpers::formatTimecode(90s), "1:30");
    EXPECT_EQ(Helpers::formatTimecode(0s), "0:00");
}

// An expected nullopt means that the text must be refused.
struct TimecodeCase {
    const char* text;
    std::optional<Duration> expected;
};

class ParseTimecode : public ::testing::TestWithParam<TimecodeCase> {};

TEST_P(ParseTimecode, ReadsSecondsMinutesAndHours) {
    EXPECT_EQ(Helpers::parseTimecode(GetParam().text), GetParam().expected);
}

// Parts may exceed 59, so 0:75 is 75 s, and spaces around a part are ignored. Results round to the
// nearest millisecond: 0.0004 s gives 0 and 0.0005 s gives 1. A minus sign is refused even on
// zero. The words inf and nan and the overflowing 1e400 must fail too, since a number parser may
// accept them as non-finite values.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseTimecode,
    ::testing::Values(TimecodeCase{"90", 90s}, TimecodeCase{"1:30", 90s},
                      TimecodeCase{"1:02:03.5", 3723500ms}, TimecodeCase{"0:75", 75s},
                      TimecodeCase{" 2 : 05 ", 125s}, TimecodeCase{"0.0004", 0ms},
                      TimecodeCase{"0.0005", 1ms}, TimecodeCase{"1::2", std::nullopt},
                      TimecodeCase{"1:2:3:4", std::nullopt}, TimecodeCase{"   ", std::nullopt},
                      TimecodeCase{"", std::nullopt}, TimecodeCase{"-5", std::nullopt},
                      TimecodeCase{"-0", std::nullopt}, TimecodeCase{"1:-0", std::nullopt},
                      TimecodeCase{"abc", std::nullopt}, TimecodeCase{"inf", std::nullopt},
                      TimecodeCase{"nan", std::nullopt}, TimecodeCase{"1e400", std::nullopt}));

// Both times are passed in, so the results do not depend on the clock. A future time counts as
// just now. Minutes are rounded down, which is why 45 s already reads 0m ago. From seven days on
// the date itself is shown.
TEST(Helpers, FormatRelativeTimeThresholds) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0, 0));
    const auto ago = [&](qint64 seconds) {
        return Helpers::formatRelativeTime(now.addSecs(-seconds), now);
    };
    EXPECT_EQ(Helpers::formatRelativeTime(now.addSecs(600), now), "just now");
    EXPECT_EQ(ago(44), "just now");
    EXPECT_EQ(ago(45), "0m ago");
    EXPECT_EQ(ago(59 * 60 + 59), "59m ago");
    EXPECT_EQ(ago(3600), "1h ago");
    EXPECT_EQ(ago(23 * 3600 + 3599), "23h ago");
    EXPECT_EQ(ago(30 * 3600), "yesterday");
    EXPECT_EQ(ago(2 * 86400), "2d ago");
    EXPECT_EQ(ago(6 * 86400 + 86399), "6d ago");
    EXPECT_EQ(ago(7 * 86400), "2026-03-03");
}

// The percentage is the change relative to the first size: 1005 against 1000 is +0.5%, rounded to
// +1%, and 995 gives -1%. A change that rounds to zero has no sign, and a first size of zero has
// no percentage, hence the dashes.
TEST(Helpers, FormatSizeDeltaRoundsHalvesAwayFromZero) {
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 600), "-40%");
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 1120), "+12%");
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 1004), "0%");
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 1010), "+1%");
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 1005), "+1%");
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 995), "-1%");
    EXPECT_EQ(Helpers::formatSizeDelta(1000, 1000), "0%");
    EXPECT_EQ(Helpers::formatSizeDelta(0, 500), "--");
}

// The ellipsis counts towards the maximum: 7 leaves six characters, three at each end. With 8,
// seven are left and the odd one goes to the front. A maximum of 3 is too small to shorten to, so
// the text comes back whole.
TEST(Helpers, TruncateMiddleKeepsExactlyTheMaximum) {
    EXPECT_EQ(Helpers::truncateMiddle("abcdefghij", 7), "abc…hij");
    EXPECT_EQ(Helpers::truncateMiddle("abcdefghij", 8), "abcd…hij");
    EXPECT_EQ(Helpers::truncateMiddle("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(Helpers::truncateMiddle("abcdefghij", 3), "abcdefghij");
    // Characters outside the basic plane count once and are never split.
    EXPECT_EQ(Helpers::truncateMiddle("😀😀😀😀😀😀", 5), "😀😀…😀😀");
}

// Only the part after the last dot counts, and it is lower-cased. A dot at the very start or end
// does not mark an extension, so the name stays whole.
TEST(Helpers, SplitExtension) {
    using Split = std::pair<QString, QString>;
    EXPECT_EQ(Helpers::splitExtension("archive.tar.GZ"), Split("archive.tar", "gz"));
    EXPECT_EQ(Helpers::splitExtension("README"), Split("README", ""));
    EXPECT_EQ(Helpers::splitExtension(".jpg"), Split(".jpg", ""));
    EXPECT_EQ(Helpers::splitExtension("photo."), Split("photo.", ""));
    EXPECT_EQ(Helpers::splitExtension("Holiday.Photo.JPG"), Split("Holiday.Photo", "jpg"));
}

TEST(Helpers, TimestampSuffixIsBaseThirtySixMicroseconds) {
    // 36 × 36 + 35 has the base-36 digits 1, 0 and 35, and 35 is written as z.
    const std::chrono::system_clock::time_point time{std::chrono::microseconds(36 * 36 + 35)};
    EXPECT_EQ(Helpers::timestampSuffix(time), "10z");
    const auto now = Helpers::timestampSuffix();
    // Ten digits begin at 36 to the ninth power, about 3.2 years in microseconds, so a present-day
    // count since 1970 has at least ten.
    EXPECT_TRUE(QRegularExpression("^[0-9a-z]{10,}$").match(now).hasMatch()) << now.toStdString();
}

// The tighter limit wins: in a box of 1000 by 500 the height gives a scale of 1/6, and 4000 / 6
// rounds to 667. Smaller pictures are scaled up. A side never falls below 1, neither for sizes of
// zero or less nor for 10 × 0.01 = 0.1.
TEST(Helpers, FitWithin) {
    EXPECT_EQ(Helpers::fitWithin(4000, 3000, 1000, std::nullopt), QSize(1000, 750));
    EXPECT_EQ(Helpers::fitWithin(4000, 3000, 1000, 500), QSize(667, 500));
    EXPECT_EQ(Helpers::fitWithin(4000, 3000, std::nullopt, 300), QSize(400, 300));
    EXPECT_EQ(Helpers::fitWithin(400, 300, 800, std::nullopt), QSize(800, 600));
    EXPECT_EQ(Helpers::fitWithin(4000, 3000, std::nullopt, std::nullopt), QSize(4000, 3000));
    EXPECT_EQ(Helpers::fitWithin(0, -3, 100, 100), QSize(1, 1));
    EXPECT_EQ(Helpers::fitWithin(10000, 10, 100, std::nullopt), QSize(100, 1));
}

TEST(Helpers, EnumByNameMatchesExactNamesOnly) {
    EXPECT_EQ(Helpers::enumByName<ResizeMode>(allResizeModes, QString("percent")),
              ResizeMode::percent);
    // The match is case-sensitive, and a missing name gives nullopt just as an unknown one does.
    EXPECT_EQ(Helpers::enumByName<ResizeMode>(allResizeModes, QString("Percent")), std::nullopt);
    EXPECT_EQ(Helpers::enumByName<ResizeMode>(allResizeModes, std::nullopt), std::nullopt);
}

TEST(Helpers, MailtoUriAddressesSupportWithTheSubject) {
    // The space in the subject must be encoded as %20.
    EXPECT_EQ(Helpers::mailtoUri().toString(QUrl::FullyEncoded),
              "mailto:support@ferrowick.app?subject=Ferrowick%20support");
}

}  // namespace
