#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "models/format_availability.h"
#include "models/media_kind.h"
#include "services/capability/capability_service.h"
#include "state/draft_notifier.h"

// The draft's output availability: one answer per offered output of its first file, in the
// offered order, empty without files. It is worked out again when the first file or the
// presence of picture edits changes. Answers not yet cached are found on the thread pool
// (the first may list the media engine's encoders) and arrive with changed(); until then the
// list is empty, which the format grid shows as "all available".
class AvailabilityNotifier : public QObject {
    Q_OBJECT

public:
    AvailabilityNotifier(DraftNotifier& draft, CapabilityService& capabilities,
                         QObject* parent = nullptr);

    // Waits for questions still being answered: they use the capability service.
    ~AvailabilityNotifier() override;

    const std::vector<FormatAvailability>& state() const { return state_; }

    // The answer for one output, or none while it is not known.
    std::optional<FormatAvailability> find(const QString& formatId) const;

Q_SIGNALS:
    void changed();

private:
    // What the answers depend on; equal questions are not asked again.
    struct Question {
        std::optional<ImageOptions> imageOptions;
        QString inputId;
        MediaKind kind = MediaKind::image;
        QStringList outputIds;

        bool sameAnswersAs(const Question& other) const;
    };

    void _onDraftChanged();
    void _publish(std::vector<FormatAvailability> next);

    DraftNotifier& draft_;
    CapabilityService& capabilities_;
    std::optional<Question> asked_;
    quint64 generation_ = 0;
    QList<QFuture<void>> running_;
    std::vector<FormatAvailability> state_;
};
