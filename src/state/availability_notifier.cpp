/*
 * Keeps the availability answers in step with the draft. Each change of the draft is turned into a
 * Question; one with the same answers as the last is dropped, a cached one is published at once,
 * and the rest are resolved on the thread pool and posted back. generation_ numbers the questions,
 * so that a late answer to an old one is discarded. state_ and generation_ are touched only on
 * this object's thread, which is why they need no lock.
 */
#include "state/availability_notifier.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

AvailabilityNotifier::AvailabilityNotifier(DraftNotifier& draft, CapabilityService& capabilities,
                                           QObject* parent)
    : QObject(parent), draft_(draft), capabilities_(capabilities) {
    connect(&draft_, &DraftNotifier::changed, this, &AvailabilityNotifier::_onDraftChanged);
    // Asks for the draft as it stands now; a changed() sent from here comes before anyone can
    // connect, so a new user has to read state() first.
    _onDraftChanged();
}

AvailabilityNotifier::~AvailabilityNotifier() {
    for (QFuture<void>& future : running_) {
        future.waitForFinished();
    }
}

std::optional<FormatAvailability> AvailabilityNotifier::find(const QString& formatId) const {
    for (const FormatAvailability& answer : state_) {
        if (answer.formatId == formatId) {
            return answer;
        }
    }
    return std::nullopt;
}

// Compares only whether there are picture edits, not which: replacing one edit with another keeps
// the answers, while removing the last one asks again.
bool AvailabilityNotifier::Question::sameAnswersAs(const Question& other) const {
    const bool edited = imageOptions && imageOptions->hasEdits();
    const bool otherEdited = other.imageOptions && other.imageOptions->hasEdits();
    return inputId == other.inputId && kind == other.kind && outputIds == other.outputIds &&
           edited == otherEdited;
}

void AvailabilityNotifier::_onDraftChanged() {
    const ConversionDraft& draft = draft_.state();
    const FileInfo* primary = draft.primaryFile();
    if (primary == nullptr) {
        // Forgetting the question lets the same file be asked about again when it returns, and the
        // new generation discards an answer still on its way.
        asked_.reset();
        ++generation_;
        if (!state_.empty()) {
            _publish({});
        }
        return;
    }
    Question question;
    if (const auto* image = draft.options.as<ImageOptions>()) {
        question.imageOptions = *image;
    }
    question.inputId = primary->formatId();
    question.kind = primary->kind;
    question.outputIds = draft.offeredFormatIds();
    if (asked_ && asked_->sameAnswersAs(question)) {
        return;
    }
    asked_ = question;
    // Raised before the cache is tried, so a slower answer to an earlier question cannot replace a
    // cached one.
    const quint64 generation = ++generation_;

    if (auto cached = capabilities_.cachedAll(question.imageOptions, question.inputId,
                                              question.kind, question.outputIds)) {
        _publish(std::move(*cached));
        return;
    }
    CapabilityService* capabilities = &capabilities_;
    // Drops finished futures so the list does not grow with every question; the destructor needs
    // only those still running.
    running_.removeIf([](const QFuture<void>& future) { return future.isFinished(); });
    // The question is captured by value, since asked_ may change while the pool thread reads it.
    running_ << QtConcurrent::run(
        QThreadPool::globalInstance(), [this, capabilities, question, generation] {
            std::vector<FormatAvailability> answers = capabilities->resolveAll(
                question.imageOptions, question.inputId, question.kind, question.outputIds);
            // Posted, not called: the answer is published on the UI thread. The destructor waits
            // for this function, so the object still exists when it posts.
            QMetaObject::invokeMethod(
                this,
                [this, generation, answers = std::move(answers)]() mutable {
                    // A later question may have been asked meanwhile; its answer is the one to
                    // show.
                    if (generation == generation_) {
                        _publish(std::move(answers));
                    }
                },
                Qt::QueuedConnection);
        });
}

void AvailabilityNotifier::_publish(std::vector<FormatAvailability> next) {
    state_ = std::move(next);
    Q_EMIT changed();
}
