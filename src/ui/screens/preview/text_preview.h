#pragma once

#include <QWidget>

class QStackedLayout;

// A text or Markdown output as selectable monospace text. At most the first 256 KiB are read
// and decoded, off the UI thread; a longer file says that only its beginning is shown.
class TextPreview : public QWidget {
    Q_OBJECT

public:
    explicit TextPreview(const QString& path, QWidget* parent = nullptr);

Q_SIGNALS:
    // The text is on screen, or the failure message is.
    void loaded();

private:
    struct Loaded {
        bool ok = false;
        QString text;
        bool longer = false;
    };
    static Loaded _load(const QString& path);
    void _show(const Loaded& result);

    QStackedLayout* stack_;
};
