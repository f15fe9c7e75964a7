/*
 * Talks to a child process over its standard input and output, with one text line per request and
 * raw bytes for pixels. open() has to come first: it starts the child and reads its greeting, a
 * page count or an error. pageSizePoints() and render() then each send one request and read its
 * whole answer before returning, which keeps answers matched to requests. Reads wait in
 * _waitForOutput(), where cancellation, the child's end and the time limit are noticed. Once
 * childGone_ is set, page calls return empty results until another open() starts a new child.
 */
#include "services/pdf/page_render_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <cmath>
#include <cstring>

#include "utils/companion_program.h"
#include "utils/conversion_exception.h"

namespace {

const QString programName = QStringLiteral("ferrowick-page-renderer");

// How often a wait looks at the cancel token: a cancellation ends a stuck render this fast.
constexpr int pollMs = 100;

// No answer line of the renderer is longer than this; more is not the renderer talking.
constexpr qint64 longestLine = 4096;

QMutex& foldersMutex() {
    static QMutex mutex;
    return mutex;
}

// Shared by all objects and handed out by reference, so hold foldersMutex() for as long as the
// list is used.
QStringList& extraFolders() {
    static QStringList folders;
    return folders;
}

[[noreturn]] void failDamaged(const QString& cause) {
    throw ConversionException(QStringLiteral("This PDF could not be opened."),
                              QStringLiteral("It may be damaged, or it is not a PDF."), cause);
}

std::optional<QString> nonEmpty(const QByteArray& line) {
    return line.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(line));
}

}  // namespace

PageRenderProcess::PageRenderProcess(CancelToken cancel, PageRenderLimits limits)
    : cancel_(std::move(cancel)), limits_(limits) {}

PageRenderProcess::~PageRenderProcess() {
    _stop();
}

void PageRenderProcess::addProgramFolder(const QString& folder) {
    const QMutexLocker lock(&foldersMutex());
    extraFolders().append(folder);
}

QString PageRenderProcess::_programPath() const {
    QStringList folders;
    {
        // The list is copied so that the lock is not held during the search.
        const QMutexLocker lock(&foldersMutex());
        folders = extraFolders();
    }
    return CompanionProgram::find(programName, folders);
}

void PageRenderProcess::open(const QString& path) {
    // Ends the child of an earlier open() and sets childGone_, so page calls return empty results
    // if this attempt fails to start a child.
    _stop();
    if (cancel_.isCancelled()) {
        throw ConversionCancelledException();
    }
    const QString program = _programPath();
    if (program.isEmpty()) {
        throw ConversionException(
            QStringLiteral("The page renderer is missing from this installation."),
            QStringLiteral("Reinstall Ferrowick to export PDF pages as pictures."),
            programName + QStringLiteral(" was not found next to ") +
                QCoreApplication::applicationFilePath());
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments({QFileInfo(path).absoluteFilePath()});
    process_->setStandardErrorFile(QProcess::nullDevice());  // PDFium's complaints
    process_->start(QIODevice::ReadWrite);
    if (!process_->waitForStarted(10'000)) {
        // Copied first, because the reset destroys the object that holds the error.
        const QString cause = process_->errorString();
        process_.reset();
        throw ConversionException(QStringLiteral("The page renderer could not be started."),
                                  QStringLiteral("Reinstall Ferrowick and try again."), cause);
    }
    // Has to come before the first read: _readLine() returns an empty line at once while this is
    // set, and _stop() above has set it.
    childGone_ = false;
    QElapsedTimer started;
    started.start();
    // One timer covers the whole greeting, so the lines of an error answer share a single open
    // limit. Page number 0 selects the message about opening.
    const QByteArray answer = _readLine(started, limits_.open, 0);
    if (answer.startsWith("pages ")) {
        bool ok = false;
        pageCount_ = answer.mid(6).toInt(&ok);
        if (!ok || pageCount_ < 0) {
            failDamaged(QStringLiteral("page renderer: ") + QString::fromUtf8(answer));
        }
        return;
    }
    if (answer.startsWith("error ")) {
        const QByteArray kind = answer.mid(6);
        // An error answer goes on with three lines in fixed order: message, hint, cause. An empty
        // hint or cause means there is none; an empty message also results when the child ends
        // early.
        const QString message = QString::fromUtf8(_readLine(started, limits_.open, 0));
        const std::optional<QString> hint = nonEmpty(_readLine(started, limits_.open, 0));
        const std::optional<QString> cause = nonEmpty(_readLine(started, limits_.open, 0));
        _stop();
        if (message.isEmpty()) {
            failDamaged(QStringLiteral("page renderer: incomplete answer"));
        }
        if (kind == "unreadable") {
            throw UnreadableInputException(message, hint, cause);
        }
        throw ConversionException(message, hint, cause);
    }
    _stop();
    failDamaged(QStringLiteral("page renderer ended while opening the file"));
}

QSizeF PageRenderProcess::pageSizePoints(int index) {
    if (childGone_ || !process_) {
        return {};
    }
    QElapsedTimer started;
    started.start();
    _send("size " + QByteArray::number(index));
    // The child counts pages from 0 and messages to the user from 1: index 4 sends "size 4", and a
    // timeout names page 5. If sending failed, this yields a single empty word, which the next
    // check rejects.
    const QList<QByteArray> words = _readLine(started, limits_.page, index + 1).split(' ');
    if (words.size() != 3 || words[0] != "size") {
        childGone_ = true;
        return {};
    }
    const double width = words[1].toDouble();
    const double height = words[2].toDouble();
    // Text that is not a number converts to 0 and ends here too. Only this page is given up, since
    // the answer had the right shape and the next request can still be matched.
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        return {};
    }
    return {width, height};
}

QImage PageRenderProcess::render(int index, const QSize& pixels) {
    if (childGone_ || !process_ || pixels.isEmpty()) {
        return {};
    }
    QElapsedTimer started;
    started.start();
    _send("render " + QByteArray::number(index) + ' ' + QByteArray::number(pixels.width()) + ' ' +
          QByteArray::number(pixels.height()));
    const QList<QByteArray> words = _readLine(started, limits_.page, index + 1).split(' ');
    // A refusal has no bytes after it, so the child stays usable for other pages.
    if (words.size() == 1 && words[0] == "none") {
        return {};
    }
    // The size must match the request because the number of bytes read next is computed from it;
    // with another size, leftover pixels would be taken for the next answer.
    if (words.size() != 3 || words[0] != "image" || words[1].toInt() != pixels.width() ||
        words[2].toInt() != pixels.height()) {
        childGone_ = true;
        return {};
    }
    // Widened before multiplying, as large pictures exceed an int: 30000 x 30000 pixels take
    // 2,700,000,000 bytes.
    const qint64 rowBytes = qint64(pixels.width()) * 3;
    const QByteArray samples =
        _readBytes(rowBytes * pixels.height(), started, limits_.page, index + 1);
    if (samples.size() != rowBytes * pixels.height()) {
        return {};
    }
    QImage image(pixels, QImage::Format_RGB888);
    // Copied row by row because QImage pads rows to a multiple of four bytes while the samples are
    // packed: at width 5, a row has 15 bytes here and 16 in the image.
    for (int y = 0; y < pixels.height(); ++y) {
        std::memcpy(image.scanLine(y), samples.constData() + y * rowBytes, size_t(rowBytes));
    }
    return image;
}

// Failure is not reported to the caller; it sets childGone_, which makes the read that follows
// return empty.
void PageRenderProcess::_send(const QByteArray& line) {
    if (process_->write(line + '\n') < 0 || !process_->waitForBytesWritten(5'000)) {
        childGone_ = true;
    }
}

bool PageRenderProcess::_waitForOutput(qint64 buffered, const QElapsedTimer& started,
                                       std::chrono::milliseconds limit, int pageNumber) {
    while (true) {
        if (cancel_.isCancelled()) {
            _stop();
            throw ConversionCancelledException();
        }
        // Checked before the child's state, so an answer written just before the child exited is
        // still read. With 7 bytes of a partial line buffered, only an eighth ends the wait.
        if (process_->bytesAvailable() > buffered) {
            return true;
        }
        if (process_->state() == QProcess::NotRunning) {
            childGone_ = true;
            return false;
        }
        const qint64 left = limit.count() - started.elapsed();
        if (left <= 0) {
            _stop();
            if (pageNumber == 0) {
                throw ConversionException(QStringLiteral("This PDF took too long to open."),
                                          QStringLiteral("It may be damaged."));
            }
            throw ConversionException(
                QStringLiteral("Page %1 could not be rendered in time.").arg(pageNumber),
                QStringLiteral("The page may be damaged. Choose a page range without it."));
        }
        // `left` is positive here, so the wait is never the endless one that -1 would ask for.
        // With 40 ms left it lasts at most 40, and the loop then checks everything again.
        process_->waitForReadyRead(int(std::min<qint64>(pollMs, left)));
    }
}

QByteArray PageRenderProcess::_readLine(const QElapsedTimer& started,
                                        std::chrono::milliseconds limit, int pageNumber) {
    while (!childGone_) {
        if (process_->canReadLine()) {
            QByteArray line = process_->readLine(longestLine);
            if (line.endsWith('\n')) {
                line.chop(1);
                return line;
            }
            childGone_ = true;  // a line this long is not an answer
            break;
        }
        // Bounds the buffer when output keeps coming without a line end.
        if (process_->bytesAvailable() > longestLine) {
            childGone_ = true;
            break;
        }
        // Nothing, or part of a line: wait for more.
        if (!_waitForOutput(process_->bytesAvailable(), started, limit, pageNumber)) {
            break;
        }
    }
    return {};
}

QByteArray PageRenderProcess::_readBytes(qint64 count, const QElapsedTimer& started,
                                         std::chrono::milliseconds limit, int pageNumber) {
    QByteArray out;
    out.reserve(count);
    while (out.size() < count) {
        // Buffered bytes are taken before waiting, since pixels may have arrived together with the
        // "image" line.
        if (process_->bytesAvailable() > 0) {
            out += process_->read(count - out.size());
            continue;
        }
        if (!_waitForOutput(0, started, limit, pageNumber)) {
            childGone_ = true;
            return {};
        }
    }
    return out;
}

void PageRenderProcess::_stop() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5'000);
    }
    childGone_ = true;
}
