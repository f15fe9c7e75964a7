#pragma once

#include <QWidget>
#include <optional>

#include "models/video_options.h"
#include "utils/duration.h"

class ChoiceChip;
class QLabel;
class QLineEdit;
class QPushButton;
class RangeSlider;
class InfoRow;

// Choosing the section of a clip to convert: a two-handle slider with presets when the clip's
// length is known, two time fields that take "1:30" or "90", and a line that says what will
// be converted.
class TrimEditor : public QWidget {
    Q_OBJECT

public:
    explicit TrimEditor(QWidget* parent = nullptr);

    void refresh(const VideoOptions& options, std::optional<Duration> sourceDuration);

    // The steps of the slider for a clip: one per whole second from 1 to 300 seconds,
    // otherwise none (continuous).
    static int stepsFor(Duration duration);

    // The length that will be converted: the trimmed section, the rest of the clip after a
    // start point, or the whole clip; none when the clip's length is unknown.
    static std::optional<Duration> clipLength(const VideoOptions& options,
                                              std::optional<Duration> sourceDuration);

Q_SIGNALS:
    void changed(const VideoOptions& options);

private:
    void _setTrim(std::optional<Duration> start, std::optional<Duration> end);
    static void _follow(QLineEdit* field, std::optional<Duration> value);

    VideoOptions options_;
    std::optional<Duration> duration_;
    QPushButton* clear_;
    QWidget* sliderBlock_;
    RangeSlider* slider_;
    QLabel* startLabel_;
    QLabel* keepingLabel_;
    QLabel* endLabel_;
    ChoiceChip* wholeClip_;
    ChoiceChip* first15_;
    ChoiceChip* last15_;
    QLineEdit* start_;
    QLineEdit* end_;
    InfoRow* summary_;
};
