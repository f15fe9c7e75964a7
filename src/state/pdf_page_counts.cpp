/*
 * Answers from a cache guarded by one mutex; a miss marks the path as pending, reads the file on
 * the pool's single thread, stores the result and then announces it on this object's own thread.
 */
#include "state/pdf_page_counts.h"

#include <QtConcurrent>

#include "services/pdf_tools/pdf_tools_engine.h"

PdfPageCounts::PdfPageCounts(const PdfToolsEngine& service, QObject* parent)
    : QObject(parent), service_(service) {
    pool_.setMaxThreadCount(1);
}

PdfPageCounts::~PdfPageCounts() {
    // Running readers post their answers to this object; let them finish first.
    pool_.waitForDone();
}

PdfPageCounts::Answer PdfPageCounts::pageCount(const QString& path) {
    {
        QMutexLocker lock(&mutex_);
        const auto found = counts_.constFind(path);
        if (found != counts_.constEnd()) {
            return *found;
        }
        if (pending_.contains(path)) {
            return std::nullopt;
        }
        pending_.insert(path);
    }
    (void)QtConcurrent::run(&pool_, [this, path] {
        const std::optional<int> count = service_.pageCount(path);
        {
            QMutexLocker lock(&mutex_);
            // The count goes in and the pending mark comes off under one lock, so no caller finds
            // the path in neither and starts a second read.
            counts_.insert(path, count);
            pending_.remove(path);
        }
        QMetaObject::invokeMethod(
            this, [this, path] { Q_EMIT counted(path); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}
