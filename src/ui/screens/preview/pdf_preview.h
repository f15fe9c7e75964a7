#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class PdfPageTile;
class QPdfDocument;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// A PDF output as a scrolling column of its pages. Opening reads only the document's
// structure; each page renders on the global thread pool when it first scrolls into view, at
// the view's width in physical pixels (320 to 2200), and again when the window's width
// changes. A page that cannot be rendered shows a message in its place; the others are
// unaffected.
class PdfPreview : public QWidget {
    Q_OBJECT

public:
    explicit PdfPreview(const QString& path, QWidget* parent = nullptr);
    ~PdfPreview() override;

    int pageCount() const { return int(tiles_.size()); }
    const std::vector<PdfPageTile*>& tiles() const { return tiles_; }
    QScrollArea* scrollArea() const { return scroll_; }

Q_SIGNALS:
    // The document is open and its pages are in place, or the failure message is shown.
    void opened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _open(const QString& path);
    void _layOutPages();
    void _renderVisible();

    std::shared_ptr<QPdfDocument> document_;
    QStackedLayout* stack_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::vector<PdfPageTile*> tiles_;
    QTimer renderSoon_;
};
