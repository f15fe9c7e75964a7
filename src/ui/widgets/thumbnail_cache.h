#pragma once

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <optional>

// Small square previews of pictures for the file cards. Each picture is decoded once, on the
// global thread pool, by libvips' shrink-on-load thumbnailer at 256 px (the right way up),
// cropped to a square, and kept at the size cards paint it. The UI thread never decodes.
class ThumbnailCache : public QObject {
    Q_OBJECT

public:
    explicit ThumbnailCache(QObject* parent = nullptr);
    // Waits for decodes still running: they post to this object.
    ~ThumbnailCache() override;

    // The picture's thumbnail when it is ready; otherwise none, and a decode is started
    // unless one is running or the picture could not be decoded before.
    std::optional<QPixmap> thumbnail(const QString& path);

    // Decodes one picture into a square thumbnail `side` pixels wide; a null image when it
    // cannot be read. Safe on any thread once libvips has started.
    static QImage decode(const QString& path, int side);

    // The side of the decode, and of what is kept (twice a card's 48 px, for sharp
    // high-density screens).
    static constexpr int decodeSide = 256;
    static constexpr int keptSide = 96;

Q_SIGNALS:
    void ready(const QString& path);

private:
    QCache<QString, QPixmap> pixmaps_;
    QSet<QString> pending_;
    QSet<QString> failed_;
    QList<QFuture<void>> running_;
};
