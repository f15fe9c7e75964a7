#pragma once

#include <QWidget>

// What a merge does with the files, in one line beside an information icon.
class PdfMergeOptions : public QWidget {
    Q_OBJECT

public:
    explicit PdfMergeOptions(QWidget* parent = nullptr);
};
