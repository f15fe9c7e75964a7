#include "services/ocr/process_environment.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

#include "support/qt_printers.h"

namespace {

const char* const childMarker = "FERROWICK_TEST_OPENMP_CHILD";
const char* const childTest = "ProcessEnvironment.ChildReportsItsOpenMpLimit";

// What libgomp itself took as the limit when it was loaded; setting the variable later does
// not change it, which is the whole reason the program restarts.
int openMpThreadLimit() {
    using ThreadLimit = int (*)();
    const auto threadLimit =
        reinterpret_cast<ThreadLimit>(dlsym(RTLD_DEFAULT, "omp_get_thread_limit"));
    return threadLimit ? threadLimit() : -1;
}

// Runs only inside the child process that the test below starts: it announces each start,
// asks for the limit (which may restart this very process) and reports what OpenMP uses.
TEST(ProcessEnvironment, ChildReportsItsOpenMpLimit) {
    if (!qEnvironmentVariableIsSet(childMarker)) {
        GTEST_SKIP() << "only meaningful in the child process started by the test below";
    }
    std::printf("started\n");
    std::fflush(stdout);
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    const QByteArray filter = QByteArray("--gtest_filter=") + childTest;
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(filter.constData()),
                    nullptr};
    ProcessEnvironment::limitOpenMpThreads(argv);
    std::printf("limit=%d variable=%s\n", openMpThreadLimit(),
                qgetenv("OMP_THREAD_LIMIT").constData());
    std::fflush(stdout);
}

struct LimitCase {
    const char* name;
    std::optional<QString> given;  // OMP_THREAD_LIMIT as the user started the program
    QString expectedReport;
};

class ProcessEnvironmentLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ProcessEnvironmentLimit, OpenMpRunsWithTheLimit) {
    const LimitCase& c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childMarker, "1");
    environment.remove("OMP_THREAD_LIMIT");
    if (c.given) {
        environment.insert("OMP_THREAD_LIMIT", *c.given);
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + childTest});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
    const QStringList reports = lines.filter(QRegularExpression("^limit="));
    ASSERT_EQ(reports.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(reports.first(), c.expectedReport);
    // At most one restart: once by the test's own call, or none when the program's main
    // already restarted before the test ran.
    EXPECT_LE(lines.filter(QRegularExpression("^started$")).size(), 2);
}

const LimitCase limitCases[] = {
    {"UnsetBecomesOneThread", std::nullopt, "limit=1 variable=1"},
    {"TheUsersChoiceIsKept", QStringLiteral("3"), "limit=3 variable=3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProcessEnvironmentLimit, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
