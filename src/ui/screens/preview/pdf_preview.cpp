#include "ui/screens/preview/pdf_preview.h"

#include <QEvent>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "ui/screens/preview/pdf_page_tile.h"
#include "ui/screens/preview/preview_message.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/circular_progress_indicator.h"

namespace {

constexpr int pageGap = 12;

}  // namespace

PdfPreview::PdfPreview(const QString& path, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfPreview"));
    stack_ = new QStackedLayout(this);
    auto* spinner = new QWidget(this);
    auto* centre = new QVBoxLayout(spinner);
    centre->addWidget(new CircularProgressIndicator(40, 4, spinner), 0, Qt::AlignCenter);
    stack_->addWidget(spinner);

    // Scrolling and resizing ask for renders many times a second; the pages in view are
    // worked out once things settle for a moment.
    renderSoon_.setSingleShot(true);
    renderSoon_.setInterval(40);
    connect(&renderSoon_, &QTimer::timeout, this, &PdfPreview::_renderVisible);

    // Opening parses the cross-reference table only, which takes milliseconds even for
    // hundreds of pages; it is done after the first paint so the screen appears at once.
    QMetaObject::invokeMethod(
        this, [this, path] { _open(path); }, Qt::QueuedConnection);
}

PdfPreview::~PdfPreview() {
    // Renders still running hold the document; the last of them closes it.
    for (PdfPageTile* tile : tiles_) {
        tile->disconnect(this);
    }
}

void PdfPreview::_open(const QString& path) {
    // The document is a QObject of this thread: whichever owner lets go last, the UI thread
    // deletes it.
    document_ = std::shared_ptr<QPdfDocument>(
        new QPdfDocument, [](QPdfDocument* document) { document->deleteLater(); });
    const QPdfDocument::Error error = document_->load(path);
    if (error != QPdfDocument::Error::None || document_->pageCount() < 1) {
        document_.reset();
        auto* message = new PreviewMessage(
            MaterialIcons::pictureAsPdf, tr("Could not open this PDF"),
            tr("The file was written, but it could not be rendered here. Open it in another app "
               "to check it."),
            this);
        stack_->addWidget(message);
        stack_->setCurrentWidget(message);
        Q_EMIT opened();
        return;
    }

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pdfPages"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("scrollContent"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(pageGap, pageGap, pageGap, pageGap);
    column_->setSpacing(pageGap);
    for (int index = 0; index < document_->pageCount(); ++index) {
        auto* tile = new PdfPageTile(document_, index, document_->pagePointSize(index), content);
        connect(tile, &PdfPageTile::finished, this, [this] { renderSoon_.start(); });
        column_->addWidget(tile, 0, Qt::AlignHCenter);
        tiles_.push_back(tile);
    }
    column_->addStretch(1);
    scroll_->setWidget(content);
    scroll_->viewport()->installEventFilter(this);
    stack_->addWidget(scroll_);
    stack_->setCurrentWidget(scroll_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { renderSoon_.start(); });
    _layOutPages();
    // The pages in view render as soon as the column has its geometry.
    renderSoon_.start();
    Q_EMIT opened();
}

bool PdfPreview::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ != nullptr && watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        _layOutPages();
        renderSoon_.start();
    }
    return QWidget::eventFilter(watched, event);
}

void PdfPreview::_layOutPages() {
    const int width = std::max(1, scroll_->viewport()->width() - 2 * pageGap);
    const double ratio = devicePixelRatioF();
    for (PdfPageTile* tile : tiles_) {
        tile->setWidth(width, ratio);
    }
}

void PdfPreview::_renderVisible() {
    if (scroll_ == nullptr) {
        return;
    }
    const QRect visible(QPoint(0, scroll_->verticalScrollBar()->value()),
                        scroll_->viewport()->size());
    for (PdfPageTile* tile : tiles_) {
        if (tile->geometry().intersects(visible)) {
            tile->render();
        }
    }
}
