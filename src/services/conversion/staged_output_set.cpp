#include "services/conversion/staged_output_set.h"

#include <QFile>

const QString& StagedOutputSet::add(const QString& finalPath) {
    outputs_.push_back(std::make_unique<StagedOutput>(finalPath));
    return outputs_.back()->tempPath();
}

QStringList StagedOutputSet::commitAll() {
    QStringList placed;
    try {
        for (const auto& output : outputs_) {
            placed.append(output->commit());
        }
    } catch (...) {
        // These names were free and were taken by our own moves a moment ago: removing them
        // removes only what this set put there.
        for (const QString& path : placed) {
            QFile::remove(path);
        }
        throw;
    }
    return placed;
}
