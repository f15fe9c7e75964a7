// `cmake --install` of this build into a scratch prefix, checked the way a desktop and a
// packager check it: the desktop entry and metainfo validate, the file types it offers are
// exactly those Ferrowick accepts, and the installed program runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <algorithm>

#include "models/format_registry.h"
#include "support/temp_folder.h"

namespace {

const QString appId = QStringLiteral("app.ferrowick.Ferrowick");

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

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
    static void SetUpTestSuite() {
        prefix_ = new TempFolder;
        install_ = new ProgramRun(runProgram(QStringLiteral(FERROWICK_CMAKE_COMMAND),
                                      {"--install", QStringLiteral(FERROWICK_BINARY_DIR),
                                       "--prefix", prefix_->path()}));
    }
    static void TearDownTestSuite() {
        delete install_;
        delete prefix_;
    }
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
    const QStringList files = {
        "bin/ferrowick-convert",
        QStringLiteral("share/applications/%1.desktop").arg(appId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appId),
        "share/man/man1/ferrowick-convert.1.gz",
        QStringLiteral("share/kio/servicemenus/%1.convert.desktop").arg(appId),
        "share/nemo/actions/ferrowick-convert.nemo_action",
        "share/nautilus-python/extensions/ferrowick_nautilus.py",
    };
    for (const QString& file : files) {
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(installed("bin/ferrowick-convert")).isExecutable());
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoValidate) {
    const ProgramRun entry = runProgram("desktop-file-validate", {desktopEntry()});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    EXPECT_TRUE(entry.output.trimmed().isEmpty()) << entry.output.toStdString();
    EXPECT_EQ(keyOf(desktopEntry(), "Exec"), "ferrowick %F");

    const ProgramRun metainfo = runProgram(
        "appstreamcli",
        {"validate", "--no-net",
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
        ASSERT_FALSE(offered.isEmpty()) << path.toStdString();
        for (const QString& extension : accepted) {
            const QString type =
                database.mimeTypeForFile("file." + extension, QMimeDatabase::MatchExtension)
                    .name();
            EXPECT_TRUE(offered.contains(type))
                << path.toStdString() << ": ." << extension.toStdString() << " as "
                << type.toStdString();
        }
        for (const QString& name : offered) {
            const QStringList suffixes = database.mimeTypeForName(name).suffixes();
            const bool namesAnAcceptedExtension =
                std::any_of(suffixes.begin(), suffixes.end(),
                            [&](const QString& suffix) { return acceptedSet.contains(suffix); });
            EXPECT_TRUE(namesAnAcceptedExtension) << path.toStdString() << ": " << name.toStdString();
        }
    }
    const QSet<QString> nemo = listOf(keyOf(
        installed("share/nemo/actions/ferrowick-convert.nemo_action"), "Mimetypes"));
    EXPECT_EQ(nemo, listOf(keyOf(desktopEntry(), "MimeType")));
}

TEST_F(InstalledTree, InstalledProgramRunsAndItsManPageDescribesIt) {
    const ProgramRun version = runProgram(installed("bin/ferrowick-convert"), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("Ferrowick " FERROWICK_VERSION));

    const ProgramRun manPage =
        runProgram("gzip", {"-dc", installed("share/man/man1/ferrowick-convert.1.gz")});
    ASSERT_EQ(manPage.exitCode, 0) << manPage.output.toStdString();
    const QString& page = manPage.output;
    EXPECT_TRUE(page.contains(".TH FERROWICK-CONVERT \"1\"")) << page.left(300).toStdString();
    EXPECT_TRUE(page.contains("\\-\\-to")) << "the options are listed";
}

}  // namespace
