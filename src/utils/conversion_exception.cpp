/*
 * Builds the texts of both exception types. Each constructor composes its full diagnostic text
 * once and stores it, and the display form is put together on request.
 */
#include "utils/conversion_exception.h"

ConversionException::ConversionException(QString message, std::optional<QString> hint,
                                         std::optional<QString> causedBy)
    : message_(std::move(message)), hint_(std::move(hint)), causedBy_(std::move(causedBy)) {
    // what() is noexcept and returns a pointer into what_, so the text must exist before the
    // exception is thrown. debugString() reads the members, because the parameters have been moved
    // from.
    what_ = debugString().toStdString();
}

QString ConversionException::displayMessage() const {
    return hint_ ? message_ + QLatin1Char('\n') + *hint_ : message_;
}

QString ConversionException::debugString() const {
    QString text = QStringLiteral("ConversionException: ") + message_;
    if (hint_) {
        text += QStringLiteral(" (%1)").arg(*hint_);
    }
    if (causedBy_) {
        text += QStringLiteral(" caused by: ") + *causedBy_;
    }
    return text;
}

OcrUnavailableException::OcrUnavailableException(QString message, std::optional<QString> hint)
    : message_(std::move(message)), hint_(std::move(hint)) {
    what_ = debugString().toStdString();
}

QString OcrUnavailableException::debugString() const {
    return hint_ ? message_ + QLatin1Char(' ') + *hint_ : message_;
}
