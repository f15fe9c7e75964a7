#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "models/image_options.h"
#include "ui/screens/main_window.h"

class ChoiceChip;
class EditorPreviewBox;
class MediaProbes;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// "Crop & rotate": the rotation, mirroring and crop of an image batch, set against a preview
// of its first picture. Edits a working copy of the options; "Apply" hands the copy back and
// closes, "Cancel" and going back close without changing anything.
class ImageEditorScreen : public QWidget, public Page {
    Q_OBJECT

public:
    struct Opening {
        QString path;  // the batch's first picture
        ImageOptions options;
        int fileCount = 1;
    };

    ImageEditorScreen(Opening opening, MediaProbes& probes, MainWindow& window,
                      std::function<void(const ImageOptions&)> apply, QWidget* parent = nullptr);

    const ImageOptions& workingCopy() const { return working_; }
    // Width ÷ height of the upright picture as rotated; none while it is being measured or
    // when it cannot be measured.
    std::optional<double> pictureAspect() const;
    EditorPreviewBox* previewBox() const { return box_; }

    // The picture is decoded at no more than this width.
    static constexpr int decodeWidth = 1400;

private:
    enum class CropSource { overlay, fields, other };

    void _setOptions(const ImageOptions& options);
    void _setCrop(const ImageCrop& crop, CropSource source);
    void _readFields();
    void _writeFields();
    void _showAspect();
    void _refresh();

    QString path_;
    ImageOptions working_;
    MediaProbes& probes_;
    MainWindow& window_;
    std::function<void(const ImageOptions&)> apply_;

    QPushButton* reset_;
    QStackedLayout* previewStack_;
    EditorPreviewBox* box_;
    QPushButton* halfTurn_;
    ChoiceChip* mirror_;
    ChoiceChip* upsideDown_;
    std::array<QLineEdit*, 4> fields_{};
};
