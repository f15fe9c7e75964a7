#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>
#include <chrono>
#include <functional>

// Whether files can be created in a folder, with the answer "yes" remembered for a short
// while: the only reliable test writes a throw-away file, and a batch of a thousand pictures
// going to one folder would otherwise write and delete a thousand of them. A folder that has
// gone since is noticed at once (its existence is checked every time); one that became
// read-only meanwhile fails at the write, as it would a moment after any probe. Safe on any
// thread.
class WritableFolders {
public:
    using Probe = std::function<bool(const QString& folder)>;

    // `probe` asks the folder itself; the tests count its calls.
    explicit WritableFolders(std::chrono::milliseconds memory = std::chrono::seconds(10),
                             Probe probe = &WritableFolders::probe);

    bool isWritable(const QString& folder);

    // Asks the folder itself, every time, by creating and removing a throw-away file.
    static bool probe(const QString& folder);

private:
    const std::chrono::milliseconds memory_;
    const Probe probe_;
    QMutex mutex_;
    QHash<QString, QElapsedTimer> confirmed_;  // folder → since when it is known writable
};
