#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>

#include "services/conversion/converter.h"

// A converter for tests of the pipeline around the converters. What it does with a file is
// chosen by the file's base name:
//   "fail-*"    raises a ConversionException with a hint,
//   "taken-*"   starts its output, lets another writer create a file under the planned
//               name, then raises a ConversionException,
//   "crash-*"   raises a plain std::runtime_error,
//   "slow-*"    writes part of its output, then waits until the batch is cancelled,
//   "pages-*"   writes three numbered files,
//   "warn-*"    writes its output and returns the warning "Shared note.",
//   anything else writes "converted {name}" to the output path, reporting progress 0.5 first.
// Outputs go through StagedOutput like every real converter's.
class ScriptedConverter : public Converter {
public:
    explicit ScriptedConverter(MediaKind kind) : kind_(kind) {}

    MediaKind kind() const override { return kind_; }
    bool supports(const QString& outputFormatId) const override;
    ConversionResult convert(const ConversionRequest& request) override;

    // How many conversions have started.
    int started() const { return started_.load(); }

private:
    MediaKind kind_;
    std::atomic<int> started_{0};
};
