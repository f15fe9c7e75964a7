/*
 * Checks what callers of a conversion rely on: the texts carried by its exceptions, cancelling
 * through a shared token, progress callbacks, the lookup of an output format and the first path of
 * a result. Most request tests start from one small audio request and change only the part in
 * question. Cancellation is set from another thread and seen by the request through its own copy
 * of the token.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <stdexcept>

#include "models/conversion_request.h"
#include "models/conversion_result.h"
#include "support/qt_printers.h"
#include "utils/conversion_exception.h"

namespace {

TEST(ConversionException, DisplayMessageAndDebugText) {
    const ConversionException plain("The conversion produced an empty file.");
    EXPECT_EQ(plain.displayMessage(), "The conversion produced an empty file.");
    EXPECT_EQ(plain.debugString(), "ConversionException: The conversion produced an empty file.");

    // The user's text puts the hint on a second line, while the debug text puts it in brackets and
    // adds the cause. The prefix stays ConversionException for this subtype as well.
    const UnreadableInputException hinted(
        "This file could not be read.", QString("Check that it still exists."), QString("ENOENT"));
    EXPECT_EQ(hinted.displayMessage(), "This file could not be read.\nCheck that it still exists.");
    EXPECT_EQ(hinted.debugString(),
              "ConversionException: This file could not be read. (Check that it still exists.) "
              "caused by: ENOENT");
    EXPECT_STREQ(hinted.what(), hinted.debugString().toUtf8().constData());
}

TEST(ConversionException, SubtypesAreCaughtAsTheBaseAndCancellationHasItsText) {
    try {
        throw UnsupportedFormatException("HEIC files cannot be written here.");
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), "HEIC files cannot be written here.");
    }
    const ConversionCancelledException cancelled;
    EXPECT_EQ(cancelled.message(), "Conversion cancelled");
    EXPECT_EQ(cancelled.hint(), std::nullopt);

    const OcrUnavailableException ocr("Text recognition is not available.", QString("Install it."));
    // This type's debug text has no class name and no brackets, just the message and the hint, or
    // the message alone.
    EXPECT_EQ(ocr.debugString(), "Text recognition is not available. Install it.");
    EXPECT_EQ(OcrUnavailableException("Alone.").debugString(), "Alone.");
}

// Callbacks are left unset and the token is not cancelled, which the tests below rely on as their
// starting state.
ConversionRequest requestFor(const QString& outputFormatId) {
    ConversionRequest request;
    request.input = FileInfo{"/in/a.wav", "a.wav", 10, "wav", MediaKind::audio, QDateTime()};
    request.outputFormatId = outputFormatId;
    return request;
}

TEST(ConversionRequest, CheckCancelledRaisesOnlyAfterCancelOnAnyCopyOfTheToken) {
    ConversionRequest request = requestFor("mp3");
    EXPECT_NO_THROW(request.checkCancelled());
    // Copies of a token share one state, so cancelling the thread's copy must reach the request.
    // Waiting for the thread guarantees that the cancel has happened before it is checked.
    const CancelToken copy = request.cancelToken;
    QThread* other = QThread::create([copy] { copy.cancel(); });
    other->start();
    other->wait();
    delete other;
    EXPECT_TRUE(request.cancelToken.isCancelled());
    try {
        request.checkCancelled();
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        FAIL() << "expected a cancellation";
    } catch (const ConversionCancelledException& error) {
        EXPECT_EQ(error.message(), "Conversion cancelled");
    }
}

TEST(ConversionRequest, ReportsReachTheCallbacksAndToleratesNone) {
    ConversionRequest request = requestFor("mp3");
    // No callback is set yet. Calling an empty std::function would throw, so report has to test
    // for one first.
    EXPECT_NO_THROW(request.report(0.5));
    std::vector<std::optional<double>> progress;
    std::vector<std::optional<double>> speeds;
    request.onProgress = [&](std::optional<double> value) { progress.push_back(value); };
    request.onSpeed = [&](std::optional<double> value) { speeds.push_back(value); };
    request.report(0.25);
    // A missing value is handed to the callback as it is, not dropped or turned into zero.
    request.report(std::nullopt);
    request.reportSpeed(2.5);
    EXPECT_EQ(progress, (std::vector<std::optional<double>>{0.25, std::nullopt}));
    EXPECT_EQ(speeds, (std::vector<std::optional<double>>{2.5}));
}

TEST(ConversionRequest, OutputSpecOfAnUnknownIdIsAProgrammingError) {
    EXPECT_EQ(requestFor("mp3").outputSpec().label, "MP3");
    // The id and the file extension can differ: pdfocr writes a .pdf file.
    EXPECT_EQ(requestFor("pdfocr").outputSpec().primaryExtension(), "pdf");
    EXPECT_THROW(requestFor("mkv").outputSpec(), std::invalid_argument);
    EXPECT_EQ(requestFor("mp3").ocrPageLimit, 100000);
}

TEST(ConversionResult, PrimaryPathIsTheFirstOutput) {
    const ConversionResult result{{"/out/a 1.png", "/out/a 2.png"}, 300, {}};
    EXPECT_EQ(result.primaryPath(), "/out/a 1.png");
}

}  // namespace
