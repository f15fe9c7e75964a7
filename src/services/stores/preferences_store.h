#pragma once

#include <QString>
#include <optional>

// The preferences store: one text value per key, each in its own file, so a damaged value
// never takes the others with it. Writes are atomic (QSaveFile): a crash mid-write leaves
// the previous value in place.
class PreferencesStore {
public:
    // A store in the application's configuration folder.
    PreferencesStore();

    // A store in the given folder (tests, or a second profile).
    explicit PreferencesStore(QString folder);

    // The text under key; none when nothing is stored or it cannot be read.
    std::optional<QString> read(const QString& key) const;

    // Stores text under key; false when it could not be written.
    bool write(const QString& key, const QString& text) const;

    // Removes the key; true when it is gone afterwards.
    bool remove(const QString& key) const;

    const QString& folder() const { return folder_; }

private:
    QString pathFor(const QString& key) const;

    QString folder_;
};
