#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "services/conversion/staged_output.h"

// The outputs of one task that makes several files (one picture per PDF page, one PDF per
// part): each is written under a staged name, and they appear under their final names
// together or not at all. Until commitAll() succeeds, every staged file is removed when the
// set goes away, so a failure or a cancellation on the last file leaves none of the earlier
// ones behind.
class StagedOutputSet {
public:
    StagedOutputSet() = default;

    StagedOutputSet(const StagedOutputSet&) = delete;
    StagedOutputSet& operator=(const StagedOutputSet&) = delete;

    // Stages one more output planned at `finalPath` and returns where the engine writes it.
    const QString& add(const QString& finalPath);

    // Moves every staged file into place in the order they were added, never replacing an
    // existing file (see StagedOutput::commit). Should one move fail, the files already moved
    // are removed again and the failure is raised. Returns the paths the files now have.
    QStringList commitAll();

    qsizetype size() const { return qsizetype(outputs_.size()); }

private:
    std::vector<std::unique_ptr<StagedOutput>> outputs_;
};
