// `cmake --install` of this build into a scratch prefix, checked the way a desktop and a
// packager check it: the desktop entry and metainfo validate, the file types it offers are
// exactly those Ferrowick accepts, and the installed program runs.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "models/format_registry.h"
#include "support/image_fixtures.h"
#include "support/temp_folder.h"

namespace {

// Installed names that carry the application id are built from this one constant, for example
// share/applications/app.ferrowick.Ferrowick.desktop.
const QString appId = QStringLiteral("app.ferrowick.Ferrowick");

// Exit code -1 stands for a run with no usable exit code: the program did not start, crashed or
// ran out of time. The checks compare with 0, so such a run fails them like any other error.
struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends, for at most two minutes. Standard error is merged into the
// output, so a failure message shows both streams, and a check on the whole output also covers
// warnings.
ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This is false after a timeout and also when the program could not be started. The process is
    // killed and waited for, so that none is left running when the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // After a crash exitCode() has no meaning, so it is replaced by -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Returns the text after "key=" on the first line that starts with it, whatever group of the file
// that line is in. With the '=' in the prefix, "Exec" matches neither "TryExec=" nor a localised
// "Exec[de]=". An unreadable file and a missing key both give an empty string, so callers must
// check for that where it matters.
QString keyOf(const QString& desktopEntryPath, const QString& key) {
    QFile file(desktopEntryPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size());
        }
    }
    return {};
}

// Splits a desktop-style list: "image/png;image/gif;" gives two items, because the empty part
// after the last semicolon is skipped. As a set it drops duplicates and order, so two lists can be
// compared whatever their order.
QSet<QString> listOf(const QString& value) {
    QSet<QString> items;
    for (const QString& item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        items.insert(item);
    }
    return items;
}

// One installation shared by the tests of this file: installing takes a few seconds.
class InstalledTree : public ::testing::Test {
protected:
    // Runs once before the first test. The folder has to exist first, since its path is an
    // argument of the install command. The result is only stored here and is checked in SetUp.
    static void SetUpTestSuite() {
        prefix_ = new TempFolder;
        install_ = new ProgramRun(runProgram(
            QStringLiteral(FERROWICK_CMAKE_COMMAND),
            {"--install", QStringLiteral(FERROWICK_BINARY_DIR), "--prefix", prefix_->path()}));
    }
    static void TearDownTestSuite() {
        delete install_;
        delete prefix_;
    }
    // A fatal failure in SetUp keeps the test body from running, so a broken install shows its own
    // output instead of a series of missing files.
    void SetUp() override { ASSERT_EQ(install_->exitCode, 0) << install_->output.toStdString(); }

    static QString installed(const QString& relative) { return prefix_->filePath(relative); }
    static QString desktopEntry() {
        return installed(QStringLiteral("share/applications/%1.desktop").arg(appId));
    }

    static TempFolder* prefix_;
    static ProgramRun* install_;
};

TempFolder* InstalledTree::prefix_ = nullptr;
ProgramRun* InstalledTree::install_ = nullptr;

TEST_F(InstalledTree, PutsEveryFileWhereTheDesktopLooksForIt) {
    // The list is written out by hand, so a file that is renamed, moved or added in the install
    // rules needs the same change here.
    const QStringList files = {
        "bin/ferrowick",
        "bin/ferrowick-convert",
        "libexec/ferrowick/ferrowick-page-renderer",
        "libexec/ferrowick/ferrowick-convert-full",
        "libexec/ferrowick/ferrowick-document-engines.so",
        "libexec/ferrowick/ferrowick-pdf-tools.so",
        QStringLiteral("share/applications/%1.desktop").arg(appId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appId),
        "share/man/man1/ferrowick-convert.1.gz",
        QStringLiteral("share/kio/servicemenus/%1.convert.desktop").arg(appId),
        "share/nemo/actions/ferrowick-convert.nemo_action",
        "share/nautilus-python/extensions/ferrowick_nautilus.py",
    };
    // Missing files do not stop the loop, so one run names all of them.
    for (const QString& file : files) {
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file.toStdString();
    }
    // isFile() says nothing about permissions, so the two commands users start are also checked
    // for the execute bit.
    EXPECT_TRUE(QFileInfo(installed("bin/ferrowick")).isExecutable());
    EXPECT_TRUE(QFileInfo(installed("bin/ferrowick-convert")).isExecutable());
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoValidate) {
    const ProgramRun entry = runProgram("desktop-file-validate", {desktopEntry()});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    // The validator can print warnings and still exit with 0, so its output must be empty too.
    EXPECT_TRUE(entry.output.trimmed().isEmpty()) << entry.output.toStdString();
    // %F stands for a list of files, so opening several files from the desktop starts the program
    // once with all of them.
    EXPECT_EQ(keyOf(desktopEntry(), "Exec"), "ferrowick %F");

    // --no-net keeps the check from fetching the addresses named in the metainfo, so the test does
    // not depend on a connection.
    const ProgramRun metainfo = runProgram(
        "appstreamcli", {"validate", "--no-net",
                         installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.toStdString();
}

// Every accepted extension is offered under the type the shared MIME database gives it, and
// nothing else is offered: each listed type names at least one accepted extension.
TEST_F(InstalledTree, OfferedFileTypesAreExactlyTheAcceptedInputs) {
    const QStringList accepted = FormatRegistry::allInputExtensions();
    QMimeDatabase database;
    const QSet<QString> acceptedSet(accepted.begin(), accepted.end());
    const QStringList menus = {
        desktopEntry(),
        installed(QStringLiteral("share/kio/servicemenus/%1.convert.desktop").arg(appId)),
    };
    for (const QString& path : menus) {
        const QSet<QString> offered = listOf(keyOf(path, "MimeType"));
        // An empty set would mean a missing file or key. The test stops here, because the loop
        // over the offered types would then pass without checking anything.
        ASSERT_FALSE(offered.isEmpty()) << path.toStdString();
        for (const QString& extension : accepted) {
            // MatchExtension looks at the name alone, so "file.png" need not exist to give
            // image/png. An extension the database does not know gives its default type, which
            // then has to be in the list as well.
            const QString type =
                database.mimeTypeForFile("file." + extension, QMimeDatabase::MatchExtension).name();
            EXPECT_TRUE(offered.contains(type))
                << path.toStdString() << ": ." << extension.toStdString() << " as "
                << type.toStdString();
        }
        // The reverse direction: a type with no accepted suffix is reported. A misspelt type is
        // caught too, since the database returns an invalid type without suffixes for it.
        for (const QString& name : offered) {
            const QStringList suffixes = database.mimeTypeForName(name).suffixes();
            const bool namesAnAcceptedExtension =
                std::any_of(suffixes.begin(), suffixes.end(),
                            [&](const QString& suffix) { return acceptedSet.contains(suffix); });
            EXPECT_TRUE(namesAnAcceptedExtension)
                << path.toStdString() << ": " << name.toStdString();
        }
    }
    // The Nemo action spells its key "Mimetypes", and keyOf is case-sensitive. Being equal to the
    // desktop entry's set, this list is covered by both loops above without repeating them.
    const QSet<QString> nemo =
        listOf(keyOf(installed("share/nemo/actions/ferrowick-convert.nemo_action"), "Mimetypes"));
    EXPECT_EQ(nemo, listOf(keyOf(desktopEntry(), "MimeType")));
}

TEST_F(InstalledTree, InstalledProgramRunsAndItsManPageDescribesIt) {
    const ProgramRun version = runProgram(installed("bin/ferrowick-convert"), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, with standard error merged in, so one stray warning line fails
    // this. Only the surrounding white space is trimmed.
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("Ferrowick " FERROWICK_VERSION));

    // -dc writes the unpacked text to standard output and leaves the installed file as it is.
    const ProgramRun manPage =
        runProgram("gzip", {"-dc", installed("share/man/man1/ferrowick-convert.1.gz")});
    ASSERT_EQ(manPage.exitCode, 0) << manPage.output.toStdString();
    const QString& page = manPage.output;
    EXPECT_TRUE(page.contains(".TH FERROWICK-CONVERT \"1\"")) << page.left(300).toStdString();
    // Manual page source escapes a literal hyphen as \-, so the option --to appears there as
    // \-\-to.
    EXPECT_TRUE(page.contains("\\-\\-to")) << "the options are listed";
}

// A one-page PDF saying "Hello", made by Ghostscript; empty when it could not be made.
QString ghostscriptLetter(const TempFolder& work, const QString& name) {
    QFile postscript(work.filePath(name + ".ps"));
    if (!postscript.open(QIODevice::WriteOnly)) {
        return {};
    }
    postscript.write(
        "%!PS\n/Helvetica findfont 40 scalefont setfont 72 600 moveto (Hello) show "
        "showpage\n");
    // Closing writes out the buffered text before ps2pdf, a separate process, reads the file.
    postscript.close();
    const QString pdf = work.filePath(name + ".pdf");
    return runProgram("ps2pdf", {postscript.fileName(), pdf}).exitCode == 0 ? pdf : QString();
}

// A PDF's pages become pictures in the full command line, which ferrowick-convert finds in
// libexec, and are drawn by the page renderer next to it: an installed tree without either,
// or with one in the wrong place, would fail only on such jobs.
TEST_F(InstalledTree, InstalledCommandLineExportsAPdfPageThroughTheInstalledRenderer) {
    TempFolder work;
    const QString pdf = ghostscriptLetter(work, "letter");
    ASSERT_FALSE(pdf.isEmpty());

    const QString out = work.filePath("out");
    const ProgramRun convert =
        runProgram(installed("bin/ferrowick-convert"), {pdf, "--to", "png", "--output-dir", out});
    EXPECT_EQ(convert.exitCode, 0) << convert.output.toStdString();
    const QStringList pictures = QDir(out).entryList({"*.png"}, QDir::Files);
    // One page must give one picture. The check is fatal because first() below needs a list that
    // is not empty.
    ASSERT_EQ(pictures.size(), 1) << convert.output.toStdString();
    const ProgramRun header =
        runProgram("vipsheader", {"-f", "width", QDir(out).filePath(pictures.first())});
    // An A4 page is 595 points wide, so it passes 500 pixels even at 72 dpi. If vipsheader fails,
    // toInt() gives 0 and the check fails as well.
    EXPECT_GT(header.output.trimmed().toInt(), 500) << "a page, not an icon";
}

// Merging runs in the PDF tools module that ferrowick-convert loads from libexec.
TEST_F(InstalledTree, InstalledCommandLineMergesThroughTheInstalledPdfToolsModule) {
    TempFolder work;
    const QString first = ghostscriptLetter(work, "first");
    const QString second = ghostscriptLetter(work, "second");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    const QString out = work.filePath("out");
    const ProgramRun merge = runProgram(installed("bin/ferrowick-convert"),
                                        {"merge", first, second, "--output-dir", out});
    EXPECT_EQ(merge.exitCode, 0) << merge.output.toStdString();
    // The merged file is named after the first input: first.pdf gives "first merged.pdf".
    const ProgramRun info = runProgram("pdfinfo", {QDir(out).filePath("first merged.pdf")});
    // Two one-page letters make two pages. The line break in the pattern keeps a count such as 20
    // from matching.
    EXPECT_TRUE(info.output.contains(QRegularExpression("Pages:\\s+2\\n")))
        << info.output.toStdString();
}

// A display of its own for the window tests: Xvfb picks a free display number and tells it on
// standard output (-displayfd 1), so parallel tests never collide.
class VirtualDisplay {
public:
    // Waits up to 30 seconds for a complete line, in steps of 100 ms, and gives up early if Xvfb
    // ends or cannot start. The name then stays empty, which the caller has to check. A printed 99
    // becomes ":99".
    VirtualDisplay() {
        server_.start("Xvfb",
                      {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        QDeadlineTimer deadline(30000);
        while (!server_.canReadLine() && !deadline.hasExpired() &&
               server_.state() != QProcess::NotRunning) {
            server_.waitForReadyRead(100);
        }
        const QString number = QString::fromUtf8(server_.readLine()).trimmed();
        if (!number.isEmpty()) {
            name_ = QLatin1Char(':') + number;
        }
    }
    ~VirtualDisplay() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// The installed window, with what it shows echoed on its standard output.
class RunningWindow {
public:
    // The environment must be set before start(), which hands it to the new process.
    // QT_QPA_PLATFORM is removed because a value such as "offscreen" would keep the window off the
    // virtual display.
    RunningWindow(const QString& program, const QString& display, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("DISPLAY", display);
        environment.insert("FERROWICK_ECHO_WINDOW", "1");
        process_.setProcessEnvironment(environment);
        process_.start(program, arguments);
    }
    // Asks the program to end first and kills it only after five seconds, so it can close in the
    // normal way.
    ~RunningWindow() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits until the window has printed `line`, after every line already waited for.
    bool waitForLine(const QString& line, int timeoutMs = 60000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Lines are used up as they are read, including those that do not match. Callers must
            // therefore wait for lines in the order they are printed, and a second wait for the
            // same text needs a new line.
            while (process_.canReadLine()) {
                const QString next = QString::fromUtf8(process_.readLine()).trimmed();
                seen_.append(next);
                if (next == line) {
                    return true;
                }
            }
            // Checked after the buffered lines have been read, so a line printed just before the
            // program ended can still match.
            if (process_.state() == QProcess::NotRunning) {
                return false;
            }
            // Short waits let the loop look at the deadline and the process state again even when
            // nothing is printed.
            process_.waitForReadyRead(100);
        }
        return false;
    }
    QString seen() const { return seen_.join(QLatin1Char('\n')); }

private:
    QProcess process_;
    QStringList seen_;
};

TEST_F(InstalledTree, ASecondLaunchHandsItsFileToTheOpenWindowAndEnds) {
    // Declared before the window, so it is destroyed after it and the window never loses its
    // display while running.
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    const TempFolder photos;
    const QString first =
        ImageFixtures::saveJpeg(ImageFixtures::photo(64, 48), photos.filePath("first.jpg"));
    const QString second =
        ImageFixtures::saveJpeg(ImageFixtures::photo(64, 48), photos.filePath("photo.jpg"));

    RunningWindow window(installed("bin/ferrowick"), display.name(), {first});
    // The first window must be up and have taken its file before the second launch, or there would
    // be no open window to hand the file to.
    ASSERT_TRUE(window.waitForLine("files: " + first)) << window.seen().toStdString();
    ASSERT_TRUE(window.waitForLine("message: 1 file added")) << window.seen().toStdString();

    // Started directly because runProgram cannot change the environment, and this launch needs the
    // same display as the window.
    QProcess secondLaunch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("DISPLAY", display.name());
    secondLaunch.setProcessEnvironment(environment);
    QElapsedTimer launchTime;
    launchTime.start();
    secondLaunch.start(installed("bin/ferrowick"), {second});
    // The second process has to end by itself while the first window stays open.
    ASSERT_TRUE(secondLaunch.waitForFinished(30000));
    // The time is printed for information and has no limit of its own.
    std::printf("the second launch ended after %lld ms\n",
                static_cast<long long>(launchTime.elapsed()));
    EXPECT_EQ(secondLaunch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(secondLaunch.exitCode(), 0);

    // The open window now lists both paths, joined by '|'. The message below counts just the new
    // file, and the identical earlier message was already used up by the wait before the launch.
    EXPECT_TRUE(window.waitForLine("files: " + first + "|" + second))
        << window.seen().toStdString();
    EXPECT_TRUE(window.waitForLine("message: 1 file added")) << window.seen().toStdString();
}

}  // namespace
