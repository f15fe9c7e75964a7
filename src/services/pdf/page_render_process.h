#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "utils/cancel_token.h"

class QProcess;

// How long a PDF may take to open and each request about one page to be answered.
struct PageRenderLimits {
    std::chrono::milliseconds open{30'000};
    std::chrono::milliseconds page{60'000};  // a page's size, or its pixels
};

// Renders the pages of one PDF in a child process (ferrowick-page-renderer), so that no page
// can hold the conversion: PDFium may work on a damaged or pathological page without end and
// has no way to be interrupted, and a fault in it must not take the application down. Every
// wait polls the cancel token, so a cancellation kills the child and ends the call within a
// tenth of a second; a page that takes longer than its time bound ends the same way, with a
// sentence naming the page.
//
// Blocking code for the conversion worker; one object serves one document on one thread.
class PageRenderProcess {
public:
    explicit PageRenderProcess(CancelToken cancel, PageRenderLimits limits = {});
    // Kills the child if it still runs.
    ~PageRenderProcess();

    PageRenderProcess(const PageRenderProcess&) = delete;
    PageRenderProcess& operator=(const PageRenderProcess&) = delete;

    // Raises what PdfPageRenderer::open raises (missing, damaged, protected file),
    // ConversionException when the renderer program is missing or the file takes longer than
    // the open limit, and ConversionCancelledException.
    void open(const QString& path);

    int pageCount() const { return pageCount_; }

    // The size of page `index` (0-based) in points; an empty size when the page has none.
    QSizeF pageSizePoints(int index);

    // Page `index` (0-based) at exactly `pixels`, drawn onto white, in Format_RGB888; a null
    // image when the page cannot be rendered. Raises ConversionException when the page takes
    // longer than its limit, ConversionCancelledException on cancellation.
    QImage render(int index, const QSize& pixels);

    // Where the renderer program is looked for besides the application's own folder and the
    // installed helper folder (tests run from a folder of their own).
    static void addProgramFolder(const QString& folder);

private:
    QString _programPath() const;
    void _send(const QByteArray& line);
    QByteArray _readLine(const QElapsedTimer& started, std::chrono::milliseconds limit,
                         int pageNumber);
    QByteArray _readBytes(qint64 count, const QElapsedTimer& started,
                          std::chrono::milliseconds limit, int pageNumber);
    // Waits until more than `buffered` bytes of output are there (true) or the child has
    // ended (false). Raises on cancellation and when the limit has passed: the open limit
    // when `pageNumber` is 0, else the page's.
    bool _waitForOutput(qint64 buffered, const QElapsedTimer& started,
                        std::chrono::milliseconds limit, int pageNumber);
    void _stop();

    CancelToken cancel_;
    PageRenderLimits limits_;
    std::unique_ptr<QProcess> process_;
    int pageCount_ = 0;
    bool childGone_ = false;  // the child ended or answered nonsense: pages cannot render
};
