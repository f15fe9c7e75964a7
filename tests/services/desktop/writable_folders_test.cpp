/*
 * Checks how long WritableFolders trusts an earlier answer about a folder. The table passes in a
 * probe that replays scripted answers and counts its calls, and the last test uses the default
 * probe on a real folder. A yes is kept for the given time, a no is not kept.
 */
#include "services/desktop/writable_folders.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

struct AskCase {
    const char* name;
    std::chrono::milliseconds memory;
    QList<bool> probeAnswers;  // what the folder says, probe after probe
    QList<bool> expectedAnswers;
    int expectedProbes;
};

class WritableFoldersAsked : public ::testing::TestWithParam<AskCase> {};

TEST_P(WritableFoldersAsked, ProbesOnlyWhenTheAnswerIsNotFresh) {
    const AskCase& c = GetParam();
    TempFolder folder;
    int probes = 0;
    WritableFolders folders(c.memory, [&](const QString&) {
        // Once the script runs out, the last answer repeats, so extra probes show up in the count
        // instead of failing here.
        return c.probeAnswers.value(probes++, c.probeAnswers.last());
    });
    QList<bool> answers;
    for (int ask = 0; ask < c.expectedAnswers.size(); ++ask) {
        answers.append(folders.isWritable(folder.path()));
    }
    EXPECT_EQ(answers, c.expectedAnswers);
    EXPECT_EQ(probes, c.expectedProbes);
}

// ANoIsAskedAgain: the first ask probes and gets no, the second probes and gets yes, the third
// uses the remembered yes, which makes two probes. With 0ms a yes is stale at once, so three asks
// make three probes.
const AskCase askCases[] = {
    {"AYesIsRemembered", 1h, {true}, {true, true, true}, 1},
    {"ANoIsAskedAgain", 1h, {false, true}, {false, true, true}, 2},
    {"AnOldYesIsAskedAgain", 0ms, {true, false}, {true, false, false}, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, WritableFoldersAsked, ::testing::ValuesIn(askCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WritableFolders, AFolderThatWentIsNotWritableEvenWhileRemembered) {
    TempFolder folder;
    const QString inner = folder.makeFolder("outputs");
    WritableFolders folders(1h);
    EXPECT_TRUE(folders.isWritable(inner));
    // The remembered yes is far from an hour old here, so the no must come from looking at the
    // folder again.
    ASSERT_TRUE(QDir(inner).removeRecursively());
    EXPECT_FALSE(folders.isWritable(inner));
}

}  // namespace
