/*
 * Runs the actions on finished files in two stages. Dialogs are answered on the calling thread,
 * then _inBackground does the slow work on the pool and posts its message back to _show, which
 * fills the snack bar and emits finished. An empty message means there is nothing to tell, so
 * finished is emitted without a snack bar.
 */
#include "ui/screens/output_actions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include "services/desktop/file_service.h"
#include "services/desktop/share_service.h"
#include "ui/widgets/snack_bar_host.h"

OutputActions::OutputActions(FileService& files, ShareService& share, SnackBarHost& snackBars,
                             QObject* parent)
    : QObject(parent), files_(files), share_(share), snackBars_(snackBars) {}

void OutputActions::_show(const QString& message) {
    if (!message.isEmpty()) {
        snackBars_.showMessage(message);
    }
    Q_EMIT finished(message);
}

// `work` runs on a pool thread, so it must not touch widgets or this object; it returns its result
// as text.
void OutputActions::_inBackground(std::function<QString()> work) {
    QPointer<OutputActions> self(this);
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [self, work = std::move(work)] {
        const QString message = work();
        // Posted to the application, which outlives every screen; whether this object still
        // exists is asked on its own thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, message] {
                if (self) {
                    self->_show(message);
                }
            },
            Qt::QueuedConnection);
    });
}

void OutputActions::open(const QString& path) {
    // The job captures the service and not `this`, since this object may be gone before the job
    // runs. The service itself has to outlive the job.
    ShareService* share = &share_;
    _inBackground([share, path] {
        const OpenOutcome outcome = share->openFile(path);
        return outcome == OpenOutcome::opened ? QString() : ShareService::messageFor(outcome);
    });
}

void OutputActions::share(const QStringList& paths, const QString& subject) {
    ShareService* share = &share_;
    _inBackground([share, paths, subject] {
        switch (share->shareFiles(paths, subject)) {
            case ShareOutcome::unavailable:
                return tr("Sharing is not available on this device.");
            case ShareOutcome::missing:
                return tr("The converted files are no longer on disk.");
            // Closing the share dialog is a choice and not a failure, so it is as silent as
            // success.
            case ShareOutcome::shared:
            case ShareOutcome::dismissed:
                break;
        }
        return QString();
    });
}

void OutputActions::reveal(const QString& path) {
    FileService* files = &files_;
    _inBackground([files, path] {
        return files->revealInFileManager(path) ? QString() : tr("Could not open the folder.");
    });
}

void OutputActions::saveCopies(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    // The dialogs belong to this thread; only the copying leaves it.
    if (paths.size() == 1) {
        // A single file gets a destination of its own, chosen by the user, and copyReplacing
        // writes to that path.
        const QString path = paths.front();
        const std::optional<QString> destination = files_.chooseCopyDestination(path);
        if (!destination) {
            _show(tr("Save cancelled."));
            return;
        }
        _inBackground([path, destination = *destination] {
            return FileService::copyReplacing(path, destination)
                       ? tr("Saved to %1").arg(destination)
                       : tr("Could not save the copy to %1").arg(destination);
        });
        return;
    }
    const std::optional<QString> folder = files_.pickDirectory();
    // A cancelled folder dialog ends quietly, with finished but no snack bar, unlike the single
    // save above.
    if (!folder) {
        Q_EMIT finished(QString());
        return;
    }
    FileService* files = &files_;
    _inBackground([files, paths, folder = *folder] {
        // The message counts the copies returned, not those asked for: five paths with three
        // copies read "Saved 3 files to" the folder.
        const int saved = int(files->copyIntoDirectory(paths, folder).size());
        if (saved == 0) {
            return tr("Could not save the copies to %1").arg(folder);
        }
        return saved == 1 ? tr("Saved %1 file to %2").arg(saved).arg(folder)
                          : tr("Saved %1 files to %2").arg(saved).arg(folder);
    });
}
