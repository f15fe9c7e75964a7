/*
 * Decodes a picture on the global thread pool and replaces a spinner with the result. The
 * constructor starts the work, the worker queues its image back to the UI thread, and _show() adds
 * a pan-and-zoom view or a message, then emits loaded().
 */
#include "ui/screens/preview/image_preview.h"

#include <QPointer>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "ui/screens/preview/preview_message.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/circular_progress_indicator.h"
#include "ui/widgets/pan_zoom_view.h"
#include "ui/widgets/picture_decoder.h"

ImagePreview::ImagePreview(const QString& path, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imagePreview"));
    stack_ = new QStackedLayout(this);
    auto* spinner = new QWidget(this);
    auto* centre = new QVBoxLayout(spinner);
    centre->addWidget(new CircularProgressIndicator(40, 4, spinner), 0, Qt::AlignCenter);
    stack_->addWidget(spinner);

    // The widget may be deleted during decoding. The pointer is tested inside the queued call, on
    // the thread that destroys widgets, so a late result is dropped.
    QPointer<ImagePreview> self(this);
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [self, path] {
        const QImage image = PictureDecoder::fitted(path, largestSide, largestSide);
        QMetaObject::invokeMethod(
            qApp,
            [self, image] {
                if (self) {
                    self->_show(image);
                }
            },
            Qt::QueuedConnection);
    });
}

void ImagePreview::_show(const QImage& image) {
    if (image.isNull()) {
        stack_->addWidget(new PreviewMessage(
            MaterialIcons::brokenImage, tr("Could not display this image"),
            tr("The file is on disk and intact — this computer just has no decoder for the "
               "format. HEIC, for example, needs libheif with its HEVC decoder on Linux. Open "
               "it in another app to check it."),
            this));
    } else {
        // Created on success alone: view() returns null while decoding and after a failure.
        view_ = new PanZoomView(this);
        stack_->addWidget(view_);
        view_->setImage(image);
    }
    // Index 0 is the spinner, and either branch has added one page behind it.
    stack_->setCurrentIndex(1);
    Q_EMIT loaded();
}
