#pragma once

#include <QString>
#include <optional>

// One block of the neutral document model every document conversion passes through: a
// heading, a list item or a paragraph of plain text. Formatting, tables, pictures and
// numbering are deliberately not modelled; a converted document keeps its text and this
// coarse structure only.
struct DocumentBlock {
    QString text;  // may hold line feeds inside a paragraph; never trimmed on construction
    // None for a body paragraph or list item, 0 for a title, 1 to 6 for a heading. Readers
    // may produce other values; writers clamp them.
    std::optional<int> headingLevel;
    bool isListItem = false;

    // A heading wins over a list item wherever the two meet.
    bool isHeading() const { return headingLevel.has_value(); }

    static DocumentBlock paragraph(QString text) { return {std::move(text), std::nullopt, false}; }
    static DocumentBlock heading(int level, QString text) {
        return {std::move(text), level, false};
    }
    static DocumentBlock listItem(QString text) { return {std::move(text), std::nullopt, true}; }

    QString debugString() const;

    bool operator==(const DocumentBlock&) const = default;
};
