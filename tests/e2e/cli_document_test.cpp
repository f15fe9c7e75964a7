// The command line on documents that make the engines misbehave.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "support/cli_runner.h"
#include "support/document_test_support.h"
#include "support/event_wait.h"
#include "support/temp_folder.h"

namespace {

using namespace DocumentTestSupport;

// Runs the converter as a separate process on difficult PDFs and judges it by exit code, error
// text and what remains in the output folder. The listing includes hidden files, so output staged
// under a hidden name would count too. The interrupt test uses both helpers twice: first to find
// the moment for the signal, then to show that no file and no renderer stayed behind.
QStringList everythingIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool rendering(qint64 cliPid) {
    const QStringList children = childProcesses(cliPid);
    return std::any_of(children.begin(), children.end(),
                       [](const QString& name) { return name.startsWith("ferrowick-page"); });
}

TEST(CliDocument, FirstCtrlCDuringAStuckRenderExitsAtOnceAndLeavesNothing) {
    TempFolder folder;
    const QString input = folder.write("stuck.pdf", pdfWithANeverEndingPage());
    const QString out = folder.makeFolder("out");

    QProcess cli;
    cli.setWorkingDirectory(folder.path());
    cli.start(cliPath(), {"--to", "png", "--output-dir", out, input});
    ASSERT_TRUE(cli.waitForStarted());
    // Page 1 is staged and page 2 is in the renderer, which will not finish it.
    ASSERT_TRUE(processEventsUntil(
        [&] { return everythingIn(out).size() == 1 && rendering(cli.processId()); }, 60000));
    // Saved while the program runs, because QProcess reports 0 once it has finished and the last
    // check still needs the id.
    const qint64 pid = cli.processId();
    QElapsedTimer sinceInterrupt;
    sinceInterrupt.start();
    ::kill(static_cast<pid_t>(pid), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_LT(sinceInterrupt.elapsed(), 1000);
    // A normal exit with 130, which is 128 plus SIGINT's number 2, means the program handled the
    // signal instead of being killed by it.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).contains("stuck.pdf: cancelled"));
    EXPECT_TRUE(everythingIn(out).isEmpty()) << everythingIn(out).join(", ").toStdString();
    EXPECT_FALSE(rendering(pid));
}

TEST(CliDocument, DamagedPdfBecomesOnePictureEachPage) {
    TempFolder folder;
    const QString input = folder.write("damaged.pdf", pdfWithDamagedPages());
    const QString out = folder.makeFolder("out");
    const CliRun run = runCli({"--to", "png", "--output-dir", out, input}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // QDir sorts by name unless told otherwise, so the lists can be compared in order.
    EXPECT_EQ(everythingIn(out), (QStringList{"damaged 1.png", "damaged 2.png", "damaged 3.png"}));
}

}  // namespace
