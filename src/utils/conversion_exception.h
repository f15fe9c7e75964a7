#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>

// A failure the user reads: `message` is one complete sentence, `hint` one short sentence
// saying what to try. `causedBy` keeps the underlying error for diagnostics only.
class ConversionException : public std::exception {
public:
    explicit ConversionException(QString message, std::optional<QString> hint = std::nullopt,
                                 std::optional<QString> causedBy = std::nullopt);

    const QString& message() const { return message_; }
    const std::optional<QString>& hint() const { return hint_; }
    const std::optional<QString>& causedBy() const { return causedBy_; }

    // What a failed file shows: the message, and the hint on its own line.
    QString displayMessage() const;

    // "ConversionException: {message} ({hint}) caused by: {cause}" — never shown to users.
    QString debugString() const;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::optional<QString> hint_;
    std::optional<QString> causedBy_;
    std::string what_;
};

// The input/output pair cannot be converted on this machine.
class UnsupportedFormatException : public ConversionException {
public:
    using ConversionException::ConversionException;
};

// The input is missing, empty or cannot be read.
class UnreadableInputException : public ConversionException {
public:
    using ConversionException::ConversionException;
};

// The user cancelled. Never shown as a failure.
class ConversionCancelledException : public ConversionException {
public:
    ConversionCancelledException() : ConversionException(QStringLiteral("Conversion cancelled")) {}
};

// Text recognition cannot run here. Turned into a ConversionException before it leaves the
// recognition service, so it is deliberately not one.
class OcrUnavailableException : public std::exception {
public:
    explicit OcrUnavailableException(QString message, std::optional<QString> hint = std::nullopt);

    const QString& message() const { return message_; }
    const std::optional<QString>& hint() const { return hint_; }

    // The message, then the hint after one space.
    QString debugString() const;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::optional<QString> hint_;
    std::string what_;
};
