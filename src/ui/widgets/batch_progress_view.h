#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "utils/duration.h"

class ElidedLabel;
class LinearProgressIndicator;
class QLabel;

// How far a batch has come: the overall percentage in large figures with "{done} of {total}
// done", the elapsed time and the time left, a bar, and the file being worked on with its
// speed and percentage. Shared by the progress screen and the PDF tools screen.
class BatchProgressView : public QWidget {
    Q_OBJECT

public:
    struct Values {
        double overallProgress = 0;  // 0..1
        int finishedCount = 0;
        int total = 0;
        std::optional<QString> currentFileName;
        // None before the first file starts and after the batch ends: the bar is then
        // indeterminate and no time left is estimated.
        std::optional<double> currentFileProgress;
        std::optional<Duration> elapsed;
        std::optional<double> speed;  // multiple of real time
        // The batch is over: the figure and the bar show how many files reached an end
        // (a failed file is done too, so a batch with failures ends at 100 %, not 67 %),
        // and there is no current file to name.
        bool ended = false;

        bool operator==(const Values&) const = default;
    };

    explicit BatchProgressView(QWidget* parent = nullptr);

    void setValues(const Values& values);
    const Values& values() const { return values_; }

    // The time left when `progress` of the work took `elapsed`: only past 2 % done, and only
    // when it comes out as a positive number of milliseconds.
    static std::optional<Duration> remainingEstimate(Duration elapsed, double progress);

    QLabel* percentLabel() const { return percent_; }
    QLabel* countLabel() const { return count_; }
    QLabel* elapsedLabel() const { return elapsed_; }
    QLabel* remainingLabel() const { return remaining_; }
    LinearProgressIndicator* bar() const { return bar_; }
    QLabel* fileLabel() const;
    QLabel* speedLabel() const { return speed_; }
    QLabel* filePercentLabel() const { return filePercent_; }

private:
    void _show();

    Values values_;
    QLabel* percent_;
    QLabel* count_;
    QLabel* elapsed_;
    QLabel* remaining_;
    LinearProgressIndicator* bar_;
    QWidget* currentRow_;
    ElidedLabel* file_;
    QLabel* speed_;
    QLabel* filePercent_;
};
