/*
 * Runs opening, sharing and mail composing against small shell scripts in place of the desktop's
 * tools. fakeTool writes a script that ends with a chosen exit code and logs its arguments beside
 * itself, and argumentsOf reads that log back. A test can therefore check both the outcome made
 * from the exit code and the exact command line. The scripts need a POSIX shell.
 */
#include "services/desktop/share_service.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// A tool that answers with the given exit code and remembers its arguments.
QString fakeTool(const TempFolder& folder, const QString& name, int exitCode) {
    // Only %1 is filled in by arg(); the %s belongs to the shell's printf, which repeats its
    // format and so logs one argument a line. $0 is the script's own path, and > starts the log
    // afresh on each run.
    const QString path = folder.write(
        name, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit %1\n")
                  .arg(exitCode)
                  .toUtf8());
    // The script is started as a program, so the owner needs the execute bit.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString argumentsOf(const QString& tool) {
    QFile file(tool + ".args");
    // A tool that never ran has no log and reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ShareService, OpenMapsTheOpenersExitCodes) {
    TempFolder folder;
    const QString output = folder.write("out.png");
    const std::pair<int, OpenOutcome> cases[] = {{0, OpenOutcome::opened},
                                                 {2, OpenOutcome::missing},
                                                 {3, OpenOutcome::noApp},
                                                 {4, OpenOutcome::error}};
    for (const auto& [code, outcome] : cases) {
        // A name for each code gives each case its own script and its own log.
        const QString tool = fakeTool(folder, QStringLiteral("open-%1").arg(code), code);
        ShareService share(std::make_shared<XdgDesktopLauncher>(tool));
        EXPECT_EQ(share.openFile(output), outcome) << code;
        EXPECT_EQ(argumentsOf(tool), output + "\n");
    }
    // A tool that cannot be started counts as noApp, unlike one that ran and ended with 4.
    ShareService withoutOpener(
        std::make_shared<XdgDesktopLauncher>(folder.filePath("no-such-tool")));
    EXPECT_EQ(withoutOpener.openFile(output), OpenOutcome::noApp);
}

TEST(ShareService, DeletedFilesAreMissingBeforeTheDesktopIsAsked) {
    TempFolder folder;
    const QString tool = fakeTool(folder, "open", 0);
    // One script serves as both opener and mail tool, so a single log shows whether either was
    // asked. It would exit with 0, so a missing outcome can only come from the check of the files.
    ShareService share(std::make_shared<XdgDesktopLauncher>(tool, tool));
    EXPECT_EQ(share.openFile(folder.filePath("gone.png")), OpenOutcome::missing);
    EXPECT_EQ(share.shareFiles({folder.filePath("a"), folder.filePath("b")}),
              ShareOutcome::missing);
    EXPECT_TRUE(argumentsOf(tool).isEmpty());
}

TEST(ShareService, ShareAttachesTheFilesThatStillExist) {
    TempFolder folder;
    const QString mail = fakeTool(folder, "mail", 0);
    ShareService share(std::make_shared<XdgDesktopLauncher>("xdg-open", mail));
    const QString a = folder.write("a.mp3");
    const QString c = folder.write("c.mp3");
    // b.mp3 is never written: it is left out, and the two others still count as shared.
    EXPECT_EQ(share.shareFiles({a, folder.filePath("b.mp3"), c}, "Converted with Ferrowick"),
              ShareOutcome::shared);
    EXPECT_EQ(argumentsOf(mail),
              QStringLiteral("--subject\nConverted with Ferrowick\n--attach\n%1\n--attach\n%2\n")
                  .arg(a, c));

    ShareService broken(
        std::make_shared<XdgDesktopLauncher>("xdg-open", fakeTool(folder, "mail-fails", 1)));
    // Exit code 1 from the mail tool becomes unavailable, although the file itself exists.
    EXPECT_EQ(broken.shareFiles({a}), ShareOutcome::unavailable);
}

TEST(ShareService, ComposeTriesTheMailToolThenTheOpener) {
    TempFolder folder;
    const QUrl mailto("mailto:support@ferrowick.app?subject=Ferrowick%20support");
    const QString address = "mailto:support@ferrowick.app?subject=Ferrowick%20support\n";
    struct Case {
        int mailCode;
        int openCode;
        bool opened;
        // False when the mail tool succeeded: the opener must then stay unasked, with no log.
        bool openerAsked;
    };
    // In the second row the mail tool fails with 1 and the opener takes over with 0, so the mail
    // counts as opened. In the third the opener fails too, with 4, and the result is false.
    const Case cases[] = {{0, 0, true, false}, {1, 0, true, true}, {1, 4, false, true}};
    for (const Case& row : cases) {
        // Both codes go into the name because mail code 1 occurs in two rows.
        const QString mail = fakeTool(
            folder, QStringLiteral("mail-%1-%2").arg(row.mailCode).arg(row.openCode), row.mailCode);
        const QString open = fakeTool(
            folder, QStringLiteral("open-%1-%2").arg(row.mailCode).arg(row.openCode), row.openCode);
        ShareService share(std::make_shared<XdgDesktopLauncher>(open, mail));
        EXPECT_EQ(share.composeMail(mailto), row.opened) << row.mailCode << row.openCode;
        // The address must arrive still percent-encoded, as %20 and not as a space.
        EXPECT_EQ(argumentsOf(mail), address);
        EXPECT_EQ(argumentsOf(open), row.openerAsked ? address : QString());
    }
    ShareService withoutTools(std::make_shared<XdgDesktopLauncher>(
        folder.filePath("no-opener"), folder.filePath("no-mail-tool")));
    EXPECT_FALSE(withoutTools.composeMail(mailto));
}

TEST(ShareService, OutcomeMessages) {
    EXPECT_EQ(ShareService::messageFor(OpenOutcome::missing), "That file is no longer on disk.");
    EXPECT_EQ(ShareService::messageFor(OpenOutcome::noApp),
              "No application is set up to open this file type.");
    EXPECT_EQ(ShareService::messageFor(OpenOutcome::denied),
              "Permission to open that file was denied.");
    EXPECT_EQ(ShareService::messageFor(OpenOutcome::error), "That file could not be opened.");
}

}  // namespace
