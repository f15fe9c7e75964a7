#include "services/ocr/process_environment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <optional>

#include "support/qt_printers.h"

namespace {

struct LimitCase {
    const char* name;
    std::optional<QString> given;  // OMP_THREAD_LIMIT as the user started the program
    QString expectedReport;
    int expectedStarts;  // 2: the program had to start again for the limit to take effect
};

class ProcessEnvironmentLimit : public ::testing::TestWithParam<LimitCase> {};

// The probe is a program of its own (see tests/helpers/openmp_limit_probe.cpp): like
// Ferrowick's programs it has libgomp loaded before main(), so only a restart can set the
// limit that OpenMP uses.
TEST_P(ProcessEnvironmentLimit, OpenMpRunsWithTheLimit) {
    const LimitCase& c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("OMP_THREAD_LIMIT");
    if (c.given) {
        environment.insert("OMP_THREAD_LIMIT", *c.given);
    }
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(FERROWICK_OPENMP_LIMIT_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    const QStringList starts = lines.filter(QRegularExpression("^started "));
    ASSERT_FALSE(starts.isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(starts.first(), "started gomp=1") << "the probe must begin as the programs do";
    EXPECT_EQ(starts.size(), c.expectedStarts) << lines.join('\n').toStdString();
    const QStringList reports = lines.filter(QRegularExpression("^limit="));
    ASSERT_EQ(reports.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(reports.first(), c.expectedReport);
}

const LimitCase limitCases[] = {
    {"UnsetBecomesOneThread", std::nullopt, "limit=1 variable=1", 2},
    {"TheUsersChoiceIsKept", QStringLiteral("3"), "limit=3 variable=3", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProcessEnvironmentLimit, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
