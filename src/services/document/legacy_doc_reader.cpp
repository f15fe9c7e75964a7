#include "services/document/legacy_doc_reader.h"

namespace {

constexpr int wideMinimumRun = 24;
constexpr int narrowMinimumRun = 40;

bool isPrintable(unsigned unit) {
    return unit == 9 || unit == 10 || unit == 13 || (unit >= 32 && unit <= 0xFFFD);
}

}  // namespace

QStringList LegacyDocReader::printableRuns(const QByteArray& bytes, int minLength, bool wide) {
    QStringList runs;
    QString run;
    const auto endRun = [&] {
        if (run.size() >= minLength) {
            runs.append(run.trimmed());
        }
        run.clear();
    };
    const qsizetype step = wide ? 2 : 1;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype k = 0; k + step <= bytes.size(); k += step) {
        const unsigned unit = wide ? data[k] + 256u * data[k + 1] : data[k];
        if (isPrintable(unit)) {
            run.append(QChar(char16_t(unit)));
        } else {
            endRun();
        }
    }
    endRun();
    return runs;
}

QString LegacyDocReader::toText(const QByteArray& bytes) {
    const QStringList wide = printableRuns(bytes, wideMinimumRun, true);
    const QStringList narrow = printableRuns(bytes, narrowMinimumRun, false);
    return (narrow.size() > wide.size() ? narrow : wide).join(QStringLiteral("\n\n"));
}
