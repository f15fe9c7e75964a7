#pragma once

#include <QImage>
#include <QWidget>

class PanZoomView;
class QStackedLayout;

// A picture output in a view that pans and zooms. Decoded off the UI thread, the right way
// up, at up to 6144 px on its longer side so that 100 % shows the pixels of any usual photo.
class ImagePreview : public QWidget {
    Q_OBJECT

public:
    explicit ImagePreview(const QString& path, QWidget* parent = nullptr);

    static constexpr int largestSide = 6144;

    PanZoomView* view() const { return view_; }

Q_SIGNALS:
    // The picture is on screen, or the failure message is.
    void loaded();

private:
    void _show(const QImage& image);

    QStackedLayout* stack_;
    PanZoomView* view_ = nullptr;
};
