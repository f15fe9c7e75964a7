#pragma once

#include <QString>
#include <stdexcept>

// A document that is not what its extension claims: no word/document.xml, not a ZIP archive,
// malformed XML. The reader's own texts and the libraries' own descriptions pass through as
// words, never as bare codes; the queue shows them like any unexpected failure.
class DocumentFormatError : public std::runtime_error {
public:
    explicit DocumentFormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};
