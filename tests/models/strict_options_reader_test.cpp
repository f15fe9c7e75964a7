/*
 * Checks that the strict reader turns down option records with a precise message where the
 * tolerant ConversionOptions::fromJson would fall back to defaults. Each refused record goes
 * through refusal, which turns the exception into text to compare. Accepted records are read by
 * both readers and must give equal options, so the strict one may add checks but not change
 * meaning.
 */
#include "models/strict_options_reader.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

// The message a typed record is refused with; empty when it is accepted.
QString refusal(const char* record) {
    // Only Invalid is turned into a message. A parse error in a mistyped record is not treated as
    // a refusal and fails the test.
    try {
        StrictOptionsReader::read(Json::parse(record));
        return {};
    } catch (const StrictOptionsReader::Invalid& error) {
        return error.message();
    }
}

TEST(StrictOptionsReader, RefusesWhatTheStoresWouldQuietlyReplaceWithDefaults) {
    // Names are case-sensitive, so "Image" and "HIGH" are unknown. Sizes are checked even when no
    // resizeMode is given, as with a percent of -10, and a width of 0.5 is refused just like 0.
    // Messages list the allowed words in a fixed order, so adding a kind or preset changes these
    // texts.
    const struct {
        const char* record;
        const char* message;
    } cases[] = {
        {R"({"quality":70})", "\"kind\" is missing: use one of image, document, audio, video"},
        {R"({"kind":"spreadsheet"})",
         "unknown kind \"spreadsheet\": use one of image, document, audio, video"},
        {R"({"kind":"Image"})", "unknown kind \"Image\": use one of image, document, audio, video"},
        {R"({"kind":"image","resizeMode":"Percent"})",
         "unknown resizeMode \"Percent\": use one of none, dimensions, percent"},
        {R"({"kind":"video","resizeMode":"fit"})",
         "unknown resizeMode \"fit\": use one of none, dimensions, percent"},
        {R"({"kind":"audio","preset":"best"})",
         "unknown preset \"best\": use one of low, medium, high, original"},
        {R"({"kind":"video","preset":"HIGH"})",
         "unknown preset \"HIGH\": use one of low, medium, high, original"},
        {R"({"kind":"image","resizeMode":"percent","percent":0})",
         "percent must be greater than 0"},
        {R"({"kind":"image","percent":-10})", "percent must be greater than 0"},
        {R"({"kind":"image","resizeMode":"dimensions","width":0})", "width must be greater than 0"},
        {R"({"kind":"image","width":0.5})", "width must be greater than 0"},
        {R"({"kind":"video","height":-720})", "height must be greater than 0"},
        {R"([1, 2])", "the option record must be a JSON object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.record), QString::fromUtf8(c.message)) << c.record;
    }
}

TEST(StrictOptionsReader, ReadsGoodRecordsAsTheStoresDo) {
    // The first record has a null width and is still accepted, so null does not trip the
    // greater-than-zero check.
    const char* records[] = {
        R"({"kind":"image","quality":70,"resizeMode":"percent","percent":50,"width":null})",
        R"({"kind":"video","preset":"low","resizeMode":"dimensions","height":720,"fps":30})",
        R"({"kind":"audio","preset":"original","sampleRate":48000})",
        R"({"kind":"document","dpi":300})",
    };
    for (const char* record : records) {
        EXPECT_EQ(StrictOptionsReader::read(Json::parse(record)),
                  ConversionOptions::fromJson(Json::parse(record)))
            << record;
    }
    // The tolerant reader, which the stores use, still takes what the strict one refuses.
    EXPECT_EQ(ConversionOptions::fromJson(Json::parse(R"({"kind":"spreadsheet"})")),
              ConversionOptions(ImageOptions{}));
    // A value of the wrong JSON type surfaces as JsonTypeError, so callers need to be ready for it
    // as well as for Invalid.
    EXPECT_THROW(StrictOptionsReader::read(Json::parse(R"({"kind":"image","quality":"high"})")),
                 JsonTypeError);
}

}  // namespace
