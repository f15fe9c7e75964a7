#include "ui/screens/preview/pdf_page_tile.h"

#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "ui/screens/preview/preview_message.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/circular_progress_indicator.h"

namespace {

std::atomic<int> renders{0};

// Sharp on a 4K screen without rendering posters.
constexpr int smallestRenderWidth = 320;
constexpr int largestRenderWidth = 2200;
// Taller renders are refused: a page that thin and long is a broken page, not a document.
constexpr int largestRenderHeight = 20000;
// The space a page takes while its shape is not known (or is refused).
constexpr int placeholderHeight = 320;

// PDFium leaves what a page does not paint transparent, and most pages paint no background:
// on the window's tinted surface such a page would have no edge at all. Viewers show white
// paper with a hairline rim, so the page reads as a sheet in either theme.
QImage onPaper(const QImage& page) {
    QImage sheet(page.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, page);
    painter.setPen(QColor(0, 0, 0, 60));
    painter.drawRect(sheet.rect().adjusted(0, 0, -1, -1));
    return sheet;
}

}  // namespace

int PdfPageTile::rendersStarted() {
    return renders.load();
}

int PdfPageTile::renderWidthFor(int width, double pixelRatio) {
    return std::clamp(int(std::lround(width * pixelRatio)), smallestRenderWidth,
                      largestRenderWidth);
}

PdfPageTile::PdfPageTile(std::shared_ptr<QPdfDocument> document, int index, QSizeF pagePoints,
                         QWidget* parent)
    : QWidget(parent), document_(std::move(document)), index_(index), pagePoints_(pagePoints) {
    setObjectName(QStringLiteral("pdfPageTile"));
    stack_ = new QStackedLayout(this);
    auto* spinner = new QWidget(this);
    auto* centre = new QVBoxLayout(spinner);
    centre->addWidget(new CircularProgressIndicator(32, 3, spinner), 0, Qt::AlignCenter);
    stack_->addWidget(spinner);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(picture_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(_height());
}

int PdfPageTile::_height() const {
    if (state_ == State::failed) {
        return std::max(sizeHint().height(), 1);
    }
    const double ratio = pagePoints_.height() / pagePoints_.width();
    const double renderHeight = renderWidth_ * ratio;
    if (!(std::isfinite(renderHeight) && renderHeight >= 1 &&
          renderHeight <= largestRenderHeight)) {
        return placeholderHeight;
    }
    const double shownWidth = renderWidth_ / pixelRatio_;
    return std::max(1, int(std::lround(shownWidth * ratio)));
}

QSize PdfPageTile::sizeHint() const {
    return {width_, stack_->currentWidget() ? stack_->currentWidget()->sizeHint().height() : 0};
}

void PdfPageTile::setWidth(int width, double pixelRatio) {
    const int renderWidth = renderWidthFor(width, pixelRatio);
    if (renderWidth == renderWidth_ && pixelRatio == pixelRatio_) {
        return;
    }
    width_ = width;
    pixelRatio_ = pixelRatio;
    renderWidth_ = renderWidth;
    if (state_ != State::idle) {
        // What was drawn (or refused) at the old width goes; a late render is dropped too.
        state_ = State::idle;
        picture_->clear();
        while (stack_->count() > 2) {
            QWidget* message = stack_->widget(2);
            stack_->removeWidget(message);
            delete message;
        }
        stack_->setCurrentIndex(0);
    }
    setFixedHeight(_height());
}

void PdfPageTile::render() {
    if (state_ != State::idle) {
        return;
    }
    state_ = State::rendering;
    ++renders;
    QPointer<PdfPageTile> self(this);
    const int renderWidth = renderWidth_;
    (void)QtConcurrent::run(QThreadPool::globalInstance(),
                            [self, document = document_, index = index_, renderWidth] {
                                const Outcome outcome = _render(document, index, renderWidth);
                                QMetaObject::invokeMethod(
                                    qApp,
                                    [self, outcome, renderWidth] {
                                        if (self) {
                                            self->_show(outcome, renderWidth);
                                        }
                                    },
                                    Qt::QueuedConnection);
                            });
}

PdfPageTile::Outcome PdfPageTile::_render(const std::shared_ptr<QPdfDocument>& document, int index,
                                          int renderWidth) {
    // QPdfDocument serialises its calls into PDFium, so rendering here while the UI thread
    // asks about other pages is safe; the shared pointer keeps the document open meanwhile.
    const QSizeF points = document->pagePointSize(index);
    const double height = points.height() * (double(renderWidth) / points.width());
    if (!(std::isfinite(height) && height >= 1 && height <= largestRenderHeight)) {
        return {{},
                QStringLiteral("page size %1 × %2 pt").arg(points.width()).arg(points.height())};
    }
    const QImage image = document->render(index, QSize(renderWidth, int(std::lround(height))));
    if (image.isNull() || image.sizeInBytes() == 0) {
        return {{}, QStringLiteral("the renderer returned no image")};
    }
    return {onPaper(image), {}};
}

void PdfPageTile::_show(const Outcome& outcome, int renderWidth) {
    if (renderWidth != renderWidth_ || state_ != State::rendering) {
        return;  // rendered for a width the window no longer has
    }
    if (outcome.image.isNull()) {
        std::printf("Preview: rendering page %d failed: %s\n", index_, qPrintable(outcome.error));
        std::fflush(stdout);
        state_ = State::failed;
        auto* message =
            new PreviewMessage(MaterialIcons::errorOutline, tr("Page could not be rendered"),
                               tr("The rest of the document is unaffected."), this);
        stack_->addWidget(message);
        stack_->setCurrentWidget(message);
        setFixedHeight(message->sizeHint().height());
    } else {
        state_ = State::rendered;
        QPixmap pixmap = QPixmap::fromImage(outcome.image);
        pixmap.setDevicePixelRatio(pixelRatio_);
        picture_->setPixmap(pixmap);
        stack_->setCurrentWidget(picture_);
        setFixedHeight(_height());
    }
    Q_EMIT finished();
}
