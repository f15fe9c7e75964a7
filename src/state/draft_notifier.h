#pragma once

#include <QObject>
#include <QStringList>

#include "models/conversion_draft.h"
#include "models/conversion_preset.h"
#include "services/desktop/file_service.h"
#include "state/settings_notifier.h"

// The batch being prepared: files of one kind, the output format and its option record.
class DraftNotifier : public QObject {
    Q_OBJECT

public:
    DraftNotifier(FileService& files, SettingsNotifier& settings, QObject* parent = nullptr);

    const ConversionDraft& state() const { return state_; }

    // Dropped files, command-line paths and forwarded launches all enter here.
    void addPaths(const QStringList& paths);

    // Opens the file dialog and adds what was picked.
    void pickFiles();

    void setFormat(const QString& outputFormatId);
    void setOptions(const ConversionOptions& options);
    void applyPreset(const ConversionPreset& preset);
    void removeFile(const QString& path);
    void clear();
    void clearNotice();

Q_SIGNALS:
    void changed();

private:
    enum class Source { dropped, picked };

    void _add(const std::vector<FileInfo>& files, const QStringList& unsupportedNames,
              Source source);
    static std::optional<QString> _buildNotice(int accepted, const QStringList& duplicates,
                                               const QStringList& wrongKind,
                                               const QStringList& unsupported, Source source);
    ConversionOptions _defaultsFor(MediaKind kind) const;
    void _publish(ConversionDraft next);

    FileService& files_;
    SettingsNotifier& settings_;
    ConversionDraft state_;
};
