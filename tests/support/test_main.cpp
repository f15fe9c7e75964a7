// The one main of every test executable: the Qt application object (a QApplication for the
// window's tests) and libvips must exist before any test runs, and the stores must never
// touch the real user's files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#ifdef FERROWICK_TEST_WIDGETS
#include <QApplication>
#endif
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "services/image/image_library.h"
#include "services/pdf/page_render_process.h"

namespace {

// Every test process, and every program a test starts, gets a home of its own: settings,
// history, documents, caches and diagnostic logs never touch the real user's files.
void useScratchHome(const QTemporaryDir& home) {
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_STATE_HOME", root + "/.local/state");
    qunsetenv("APPDATA");
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    useScratchHome(home);
    QCoreApplication::setApplicationName(QStringLiteral("Ferrowick"));
#ifdef FERROWICK_TEST_WIDGETS
    // The window's tests draw offscreen unless told otherwise, listing included.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QStandardPaths::setTestModeEnabled(true);
    // The test programs live in a folder below the programs they test.
    PageRenderProcess::addProgramFolder(QStringLiteral(FERROWICK_BINARY_DIR));
    if (!ImageLibrary::start(argv[0])) {
        std::fputs("could not start libvips\n", stderr);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ImageLibrary::stop();
    return result;
}
