#pragma once

#include <QList>

#include "services/document/document_block.h"

// A document as a reader found it: its blocks, and what the block model could not keep, so
// that the converter can tell the user instead of dropping it silently.
struct DocumentContent {
    QList<DocumentBlock> blocks;
    int picturesLeftOut = 0;       // pictures, charts and drawn shapes without text
    bool tablesFlattened = false;  // table cells became paragraphs or tab-separated lines
};
