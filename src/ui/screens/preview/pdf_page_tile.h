#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <memory>

class QLabel;
class QPdfDocument;
class QStackedLayout;

// One page of the PDF preview. It takes its place in the column at once (its height follows
// the page's shape) and renders only when asked, which the viewer does once the page scrolls
// into view: a 200-page document renders the pages someone looks at, one render each.
class PdfPageTile : public QWidget {
    Q_OBJECT

public:
    PdfPageTile(std::shared_ptr<QPdfDocument> document, int index, QSizeF pagePoints,
                QWidget* parent = nullptr);

    // The width the page is shown at, in view pixels, and the device pixel ratio it is
    // rendered for. A new width drops what was rendered: the next render() draws it anew.
    void setWidth(int width, double pixelRatio);

    // Starts rendering when nothing is rendered or rendering at the current width.
    void render();

    bool isRendered() const { return state_ == State::rendered; }
    bool hasFailed() const { return state_ == State::failed; }
    bool isPending() const { return state_ == State::idle || state_ == State::rendering; }
    int index() const { return index_; }

    // Renders started by every tile of the process, for the benchmark of lazy rendering.
    static int rendersStarted();

    // The render width in physical pixels for a view this many pixels wide.
    static int renderWidthFor(int width, double pixelRatio);

    QSize sizeHint() const override;

Q_SIGNALS:
    void finished();

private:
    enum class State { idle, rendering, rendered, failed };
    struct Outcome {
        QImage image;
        QString error;
    };
    static Outcome _render(const std::shared_ptr<QPdfDocument>& document, int index,
                           int renderWidth);
    void _show(const Outcome& outcome, int renderWidth);
    int _height() const;

    std::shared_ptr<QPdfDocument> document_;
    int index_;
    QSizeF pagePoints_;
    int width_ = 320;
    double pixelRatio_ = 1.0;
    int renderWidth_ = 320;
    State state_ = State::idle;
    QStackedLayout* stack_;
    QLabel* picture_;
};
