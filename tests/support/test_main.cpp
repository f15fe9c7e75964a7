// The one main of every test executable: the Qt application object and libvips must exist
// before any test runs, and the stores must never touch the real user's files.
#include <gtest/gtest.h>
#include <vips/vips8>

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowick"));
    QCoreApplication::setApplicationName(QStringLiteral("Ferrowick"));
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (VIPS_INIT(argv[0]) != 0) {
        vips_error_exit("could not start libvips");
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vips_shutdown();
    return result;
}
