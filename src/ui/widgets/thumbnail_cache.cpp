/*
 * Serves previews by path and decodes missing ones in the background. thumbnail() looks in the
 * cache, then in the pending and failed sets, and only then starts a task. The task sends its
 * image back to this object's thread, which stores it and emits ready(). The cache and the sets
 * have no lock, so thumbnail() has to be called on that same thread.
 */
#include "ui/widgets/thumbnail_cache.h"

#include <QThreadPool>
#include <QtConcurrent>
#include <vips/vips8>

namespace {

// Room for a few thousand cards: each kept thumbnail is 96 × 96 × 4 bytes, 36 KB.
constexpr int cachedThumbnails = 4000;

}  // namespace

ThumbnailCache::ThumbnailCache(QObject* parent) : QObject(parent) {
    // Entries are inserted with the default cost of 1, so the maximum cost is a number of
    // pictures.
    pixmaps_.setMaxCost(cachedThumbnails);
}

ThumbnailCache::~ThumbnailCache() {
    // Cancelling does not interrupt a decode in progress, hence the second loop. Cancelling them
    // all first lets queued work be skipped.
    for (QFuture<void>& future : running_) {
        future.cancel();
    }
    for (QFuture<void>& future : running_) {
        future.waitForFinished();
    }
}

QImage ThumbnailCache::decode(const QString& path, int side) {
    try {
        vips::VImage picture = vips::VImage::thumbnail(
            path.toUtf8().constData(), side,
            vips::VImage::option()->set("height", side)->set("crop", VIPS_INTERESTING_CENTRE));
        picture = picture.colourspace(VIPS_INTERPRETATION_sRGB);
        if (picture.bands() == 2 || picture.bands() > 4) {
            picture = picture.extract_band(0, vips::VImage::option()->set("n", 3));
        }
        if (picture.format() != VIPS_FORMAT_UCHAR) {
            picture = picture.cast(VIPS_FORMAT_UCHAR);
        }
        const bool alpha = picture.bands() == 4;
        size_t size = 0;
        void* pixels = picture.write_to_memory(&size);
        // The view borrows libvips' buffer, whose rows are packed without padding (256 RGB pixels
        // take 768 bytes), so the deep copy has to be made before the buffer is freed.
        const QImage view(static_cast<const uchar*>(pixels), picture.width(), picture.height(),
                          picture.width() * picture.bands(),
                          alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        QImage copy = view.copy();
        g_free(pixels);
        return copy;
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

std::optional<QPixmap> ThumbnailCache::thumbnail(const QString& path) {
    if (const QPixmap* found = pixmaps_.object(path)) {
        return *found;
    }
    if (pending_.contains(path) || failed_.contains(path)) {
        return std::nullopt;
    }
    // Marked before the task starts, so repeated requests for a path do not start a second decode.
    pending_.insert(path);
    running_.removeIf([](const QFuture<void>& future) { return future.isFinished(); });
    running_ << QtConcurrent::run(QThreadPool::globalInstance(), [this, path] {
        QImage image = decode(path, decodeSide);
        if (!image.isNull()) {
            image = image.scaled(keptSide, keptSide, Qt::KeepAspectRatioByExpanding,
                                 Qt::SmoothTransformation);
        }
        // Pixmaps belong to the GUI thread, so the worker hands over a QImage and the conversion
        // happens in the queued call.
        QMetaObject::invokeMethod(
            this,
            [this, path, image] {
                pending_.remove(path);
                if (image.isNull()) {
                    failed_.insert(path);
                    return;
                }
                pixmaps_.insert(path, new QPixmap(QPixmap::fromImage(image)));
                Q_EMIT ready(path);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}
