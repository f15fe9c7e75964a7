/*
 * Starts a separate probe program under a chosen OMP_THREAD_LIMIT and compares its printed report
 * with the thread counts expected inside and after the limited work. Each case feeds the child's
 * environment only, so the test process keeps its own. A last test calls runOnOneThread directly
 * to check that an exception comes out with its type.
 */
#include "services/ocr/openmp_thread_limit.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <optional>
#include <stdexcept>

namespace {

struct LimitCase {
    const char* name;
    std::optional<QString> given;  // OMP_THREAD_LIMIT as the user started the program
    QString expectedReport;
};

class OpenMpThreadLimitCase : public ::testing::TestWithParam<LimitCase> {};

// The probe (tests/helpers/openmp_limit_probe.cpp) starts a parallel region asking for four
// threads inside the limit and after it.
TEST_P(OpenMpThreadLimitCase, CapsOnlyTheWorkInside) {
    const LimitCase& c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A limit inherited from the shell would otherwise leak into the case that needs the variable
    // unset.
    environment.remove("OMP_THREAD_LIMIT");
    if (c.given) {
        environment.insert("OMP_THREAD_LIMIT", *c.given);
    }
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(FERROWICK_OPENMP_LIMIT_PROBE), {});
    // The exit code and output mean something only once the probe has ended.
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), c.expectedReport);
}

const LimitCase limitCases[] = {
    {"UnsetMeansOneThreadInside", std::nullopt, "inside=1 after=4"},
    {"TheUsersChoiceStandsEverywhere", QStringLiteral("3"), "inside=3 after=3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpenMpThreadLimitCase, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenMpThreadLimit, AFailureInsideReachesTheCaller) {
    EXPECT_THROW(OpenMpThreadLimit::runOnOneThread([] { throw std::runtime_error("page"); }),
                 std::runtime_error);
}

}  // namespace
