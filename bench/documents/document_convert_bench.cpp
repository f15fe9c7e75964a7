// Times the document converter inside one process, without the start-up of a program around
// it: the median of RUNS conversions of INPUT to FORMAT, each into a fresh folder.
//
//   document_convert_bench INPUT FORMAT RUNS
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "models/document_options.h"
#include "models/file_info.h"
#include "models/format_registry.h"
#include "services/document/document_converter.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: document_convert_bench INPUT FORMAT RUNS\n", stderr);
        return 2;
    }
    const auto input = FileInfo::tryFromPath(QString::fromLocal8Bit(argv[1]));
    const QString format = QString::fromLatin1(argv[2]);
    // Text that is not a number makes atoi return 0, so the floor of 1 keeps the loop running at
    // least once and leaves a median to read.
    const int runs = std::max(1, std::atoi(argv[3]));
    if (!input || FormatRegistry::spec(format) == nullptr) {
        std::fputs("unknown input or format\n", stderr);
        return 2;
    }
    DocumentConverter converter;
    std::vector<double> milliseconds;
    for (int i = 0; i < runs; ++i) {
        // Made and removed in each pass but outside the timed span, so no run finds the output of
        // the one before.
        QTemporaryDir folder;
        ConversionRequest request;
        request.input = *input;
        request.outputFormatId = format;
        request.options = DocumentOptions{};
        request.outputPath = folder.filePath(QStringLiteral("out.") + format);
        request.tempDirectory = folder.path();
        QElapsedTimer timer;
        timer.start();
        try {
            converter.convert(request);
        } catch (const std::exception& error) {
            // The first failure ends the program with 1 and no median, so a partial set of times
            // is not reported.
            std::fprintf(stderr, "conversion failed: %s\n", error.what());
            return 1;
        }
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // An even count takes the upper of the two middle values: 4 runs print index 2, the third
    // smallest.
    std::printf("%.0f\n", milliseconds[milliseconds.size() / 2]);
    return 0;
}
