/*
 * Drives the notifier through whole PDF tool runs: files are added, a kind is chosen, run() hands
 * back a future, and the tests then read the state and the newest history entry. The fixture gives
 * each test a temporary folder that holds the preferences, the input PDFs and an "out" folder for
 * results. Runs go on in the background, so a test waits for the future before it looks at the
 * outcome. The last test builds its own notifier around a service that throws, but keeps the
 * registry's settings and history.
 */
#include "state/pdf_tools_notifier.h"

#include <gtest/gtest.h>

#include <QFile>

#include "services/pdf_tools/pdf_tools_service.h"
#include "state/service_registry.h"
#include "support/event_wait.h"
#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

class PdfTools : public ::testing::Test {
protected:
    // Declared before the registry, so it is destroyed after it: the registry still has its folder
    // while it shuts down.
    TempFolder folder;
    std::unique_ptr<ServiceRegistry> registry;

    void SetUp() override {
        ServiceRegistry::Overrides overrides;
        overrides.preferencesFolder = folder.filePath("config");
        registry = std::make_unique<ServiceRegistry>(overrides);
        // Results go to a subfolder, apart from the input PDFs, so a test can check that a failed
        // run left nothing there.
        registry->settings().setOutputLocation(OutputLocation::custom, folder.makeFolder("out"));
    }

    PdfToolsNotifier& tools() { return registry->pdfTools(); }
    const PdfToolsState& state() { return tools().state(); }

    // Gives every page its own text: pdf("report.pdf", 2) holds "report.pdf page 1" and
    // "report.pdf page 2". The path depends on the name alone, so folder.filePath() with the same
    // name finds the file again.
    QString pdf(const QString& name, int pages = 1) {
        QStringList texts;
        for (int page = 1; page <= pages; ++page) {
            texts.append(QStringLiteral("%1 page %2").arg(name).arg(page));
        }
        const QString path = folder.filePath(name);
        PdfFixtures::writeTextPdf(path, texts);
        return path;
    }

    QStringList names() {
        QStringList result;
        for (const auto& file : state().files) {
            result.append(file.name);
        }
        return result;
    }
};

TEST_F(PdfTools, AcceptingFilesExplainsWhatWasLeftOut) {
    tools().addPaths({pdf("a.pdf")});
    // One path for each outcome: a.pdf is a repeat, c.pdf is new and b.txt is no PDF. The notice
    // has to count the three separately.
    tools().addPaths({folder.filePath("a.pdf"), pdf("c.pdf"), folder.write("b.txt")});
    EXPECT_EQ(names(), QStringList({"a.pdf", "c.pdf"}));
    EXPECT_EQ(state().notice,
              QString("1 PDF added. 1 file ignored — not a PDF. 1 already in the list."));
}

TEST_F(PdfTools, SplitKeepsOneFile) {
    tools().addPaths({pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")});
    // Changing the kind trims a list that is already there: split takes one file, so the first
    // stays and the other two go.
    tools().setKind(PdfToolKind::split);
    EXPECT_EQ(names(), QStringList({"a.pdf"}));
    tools().addPaths({folder.filePath("b.pdf")});
    EXPECT_EQ(names(), QStringList({"a.pdf"}));
    EXPECT_EQ(state().notice, QString("1 PDF added. Split works on one file at a time."));
    // Going back to merge does not bring the dropped files back. One file is left, which is short
    // of the two a merge needs.
    tools().setKind(PdfToolKind::merge);
    EXPECT_EQ(names(), QStringList({"a.pdf"}));
    EXPECT_FALSE(state().canRun());
    EXPECT_EQ(state().requirement(), "Add at least two PDFs, then drag them into order.");
    // With the requirement unmet, run() returns a future that is already finished and the status
    // stays idle, so there is nothing to wait for.
    EXPECT_TRUE(tools().run().isFinished());
    EXPECT_EQ(state().status, PdfToolStatus::idle);
}

TEST_F(PdfTools, ReorderMovesOneFile) {
    tools().addPaths({pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")});
    // The second index is the place in the finished list: moving 0 to 2 turns a, b, c into b, c,
    // a.
    tools().reorder(0, 2);
    EXPECT_EQ(names(), QStringList({"b.pdf", "c.pdf", "a.pdf"}));
    // Neither call may change the order: the first moves a file onto itself, the second names
    // index 3, one past the end of a list of three.
    tools().reorder(1, 1);
    tools().reorder(0, 3);
    EXPECT_EQ(names(), QStringList({"b.pdf", "c.pdf", "a.pdf"}));
}

TEST_F(PdfTools, MergeRunsNamesTheOutputAndRecordsHistory) {
    tools().addPaths({pdf("report.pdf", 2), pdf("annex.pdf")});
    std::vector<double> progress;
    QObject::connect(&tools(), &PdfToolsNotifier::changed,
                     [&] { progress.push_back(state().progress); });
    ASSERT_TRUE(waitFor(tools().run()));
    EXPECT_EQ(state().status, PdfToolStatus::finished);
    // A merge is named after the first file in the list, here report.pdf.
    EXPECT_EQ(state().outputPaths, QStringList({folder.filePath("out/report merged.pdf")}));
    EXPECT_EQ(PdfFixtures::pageCount(state().outputPaths.first()), 3);
    EXPECT_EQ(state().currentLabel, QString("Merging 2 documents"));
    EXPECT_EQ(state().resultHeadline(), "Merged into one PDF");
    // The last change signalled must already carry the full progress, or a progress bar would stop
    // short.
    EXPECT_EQ(progress.back(), 1.0);

    const HistoryEntry& entry = registry->history().entries().front();
    EXPECT_EQ(entry.inputName, "2 PDFs");
    EXPECT_EQ(entry.operation, QString("Merge"));
    EXPECT_EQ(entry.formatTransition(), "MERGE");
    EXPECT_EQ(entry.outcome, HistoryOutcome::success);
    EXPECT_EQ(entry.outputPath, state().outputPaths.first());
}

TEST_F(PdfTools, CompressingSeveralFilesCountsThemOff) {
    tools().setKind(PdfToolKind::compress);
    tools().addPaths({pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")});
    QStringList labels;
    std::vector<double> steps;
    QObject::connect(&tools(), &PdfToolsNotifier::changed, [&] {
        // A change signal may repeat the label, so only a label that differs from the last one is
        // kept. The optional is tested before it is read.
        if (state().currentLabel && (labels.isEmpty() || labels.back() != *state().currentLabel)) {
            labels.append(*state().currentLabel);
        }
        // While the state is indeterminate its progress is no real position, so such values are
        // left out.
        if (!state().indeterminate && (steps.empty() || steps.back() != state().progress)) {
            steps.push_back(state().progress);
        }
    });
    ASSERT_TRUE(waitFor(tools().run()));
    EXPECT_EQ(labels, QStringList({"Compressing a.pdf (1 of 3)", "Compressing b.pdf (2 of 3)",
                                   "Compressing c.pdf (3 of 3)"}));
    // Guards the subtractions below, which would wrap around on an unsigned size. Counting from
    // the end leaves room for earlier values; each of the three files adds a third.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_NEAR(steps[steps.size() - 3], 1.0 / 3, 1e-9);
    EXPECT_NEAR(steps[steps.size() - 2], 2.0 / 3, 1e-9);
    EXPECT_EQ(steps.back(), 1.0);
    EXPECT_EQ(state().outputPaths.size(), 3);
}

TEST_F(PdfTools, AnEngineFailureIsShownOnTwoLinesAndRecordedOnOne) {
    // Name and header are those of a PDF but the body is not, so the file is accepted into the
    // list and the failure comes from the run.
    folder.write("broken.pdf", "%PDF-1.4\nthis is not a PDF body");
    tools().addPaths({pdf("good.pdf"), folder.filePath("broken.pdf")});
    ASSERT_TRUE(waitFor(tools().run()));
    EXPECT_EQ(state().status, PdfToolStatus::failed);
    ASSERT_TRUE(state().errorMessage);
    // The line break ends the general sentence and detail may follow it. History keeps the first
    // line alone, without the break.
    EXPECT_TRUE(state().errorMessage->startsWith("This PDF could not be processed.\n"));
    const HistoryEntry& entry = registry->history().entries().front();
    EXPECT_EQ(entry.outcome, HistoryOutcome::failed);
    EXPECT_EQ(entry.errorMessage, QString("This PDF could not be processed."));
    EXPECT_TRUE(QDir(folder.filePath("out")).isEmpty());
}

TEST_F(PdfTools, CancellingEndsTheRunAndRecordsItWithoutAnError) {
    tools().setKind(PdfToolKind::compress);
    QStringList files;
    // Six files of 40 pages give the worker enough to do that cancel(), called straight after
    // run(), arrives before the end.
    for (int i = 0; i < 6; ++i) {
        files.append(pdf(QStringLiteral("f%1.pdf").arg(i), 40));
    }
    tools().addPaths(files);
    const QFuture<void> run = tools().run();
    tools().cancel();
    // Cancelling is a request: the flag is up at once, but the status becomes cancelled only when
    // the run has ended.
    EXPECT_TRUE(state().cancelling);
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(state().status, PdfToolStatus::cancelled);
    const HistoryEntry& entry = registry->history().entries().front();
    // History has no outcome of its own for a cancelled run here. It is stored as failed, and the
    // absent error message tells it from a real failure.
    EXPECT_EQ(entry.outcome, HistoryOutcome::failed);
    EXPECT_EQ(entry.errorMessage, std::nullopt);
    EXPECT_EQ(entry.operation, QString("Compress"));
}

TEST_F(PdfTools, DismissKeepsTheKindOnly) {
    tools().setKind(PdfToolKind::split);
    tools().addPaths({pdf("a.pdf", 3)});
    tools().dismiss();
    EXPECT_EQ(state().kind, PdfToolKind::split);
    EXPECT_TRUE(state().files.empty());
}

// A service whose every run ends with what `raise` throws, as a fault outside the exception
// family would end it.
class FailingPdfToolsService : public PdfToolsService {
public:
    explicit FailingPdfToolsService(std::function<void()> raise) : raise_(std::move(raise)) {}

    // Ignores the job and its observer. The functions passed in below all throw, so the empty
    // result is there only to satisfy the return type.
    PdfToolResult run(const PdfToolJob&, const CancelToken&, const OutputNames&,
                      const RunObserver&) const override {
        raise_();
        return {};
    }

private:
    std::function<void()> raise_;
};

TEST_F(PdfTools, EveryRunIsRecordedEvenWhenAnUnexpectedErrorEndsIt) {
    // Two kinds of throw: a std::exception brings its own text, while a thrown int has none and
    // becomes "unknown error". The state shows the text behind a prefix; history records it bare.
    const struct {
        const char* name;
        std::function<void()> raise;
        QString shown;
        QString recorded;
    } cases[] = {
        {"std::exception", [] { throw std::runtime_error("disk on fire"); },
         "Something went wrong: disk on fire", "disk on fire"},
        {"anything else", [] { throw 42; }, "Something went wrong: unknown error", "unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Service and worker are declared before the notifier that uses them, so they outlive it
        // at the end of each round.
        FailingPdfToolsService service(c.raise);
        ConversionWorker worker;
        PdfToolsNotifier notifier(
            {registry->fileService(), service, registry->settings(), registry->history(), worker});
        notifier.addPaths({pdf("a.pdf"), pdf("b.pdf")});
        // Both cases add to the same history, so the check is for one entry more than before, not
        // for a fixed count.
        const auto before = registry->history().entries().size();
        ASSERT_TRUE(waitFor(notifier.run()));
        EXPECT_EQ(notifier.state().status, PdfToolStatus::failed);
        EXPECT_EQ(notifier.state().errorMessage, c.shown);
        ASSERT_EQ(registry->history().entries().size(), before + 1);
        const HistoryEntry& entry = registry->history().entries().front();
        EXPECT_EQ(entry.outcome, HistoryOutcome::failed);
        EXPECT_EQ(entry.errorMessage, c.recorded);
        EXPECT_EQ(entry.operation, QString("Merge"));
        EXPECT_EQ(entry.inputName, "2 PDFs");
    }
}

}  // namespace
