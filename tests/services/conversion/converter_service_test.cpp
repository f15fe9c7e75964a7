/*
 * Checks that ConverterService picks a registered converter by the kind of the input and refuses
 * bad requests before writing. Converters are registered first; requestFor() then builds a request
 * on a real file, and expectRefusal() compares the text shown to the user.
 */
#include "services/conversion/converter_service.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "support/scripted_converter.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

class ConverterServiceTest : public ::testing::Test {
protected:
    TempFolder folder;
    ConverterService service;

    ConversionRequest requestFor(const QString& name, const QString& format) {
        ConversionRequest request;
        // The result is dereferenced directly, so the name must be one that tryFromPath accepts.
        request.input = *FileInfo::tryFromPath(folder.write(name));
        request.outputFormatId = format;
        request.outputPath = folder.filePath("out." + format);
        return request;
    }

    void expectRefusal(const QString& name, const QString& format, const QString& shown) {
        try {
            service.convert(requestFor(name, format));
            FAIL() << name.toStdString();
        } catch (const ConversionException& error) {
            EXPECT_EQ(error.displayMessage(), shown);
        }
    }
};

// Narrower than its base, so that an audio file asked for as mp4 finds a converter of its kind
// that turns the format down.
class AudioOnly : public ScriptedConverter {
public:
    AudioOnly() : ScriptedConverter(MediaKind::audio) {}
    bool supports(const QString& id) const override { return id == "mp3" || id == "flac"; }
};

TEST_F(ConverterServiceTest, RefusesBeforeAnythingIsWritten) {
    service.registerConverter(std::make_shared<AudioOnly>());
    service.registerConverter(std::make_shared<ScriptedConverter>(MediaKind::document));
    service.registerConverter(std::make_shared<ScriptedConverter>(MediaKind::video));
    expectRefusal("voice.wav", "mp4", "Audio files cannot be converted to MP4 (H.264).");
    expectRefusal("book.pdf", "pdf",
                  "Cannot convert PDF to PDF.\nPick one of the offered output formats.");
    // No image converter was registered above, which gives a different message from a converter
    // that lacks the format.
    expectRefusal("photo.png", "jpg", "Image files are not supported yet.");
    EXPECT_FALSE(QFile::exists(folder.filePath("out.mp4")));

    const ConversionResult mkv = service.convert(requestFor("film.mkv", "mov"));
    EXPECT_EQ(mkv.primaryPath(), folder.filePath("out.mov"));
}

TEST_F(ConverterServiceTest, CancelNativeWorkReachesTheEngine) {
    int cancels = 0;
    // Called before a canceller is set: this must do nothing, and the final count of 1 comes from
    // the second call.
    service.cancelNativeWork();
    service.setNativeWorkCanceller([&] { ++cancels; });
    service.cancelNativeWork();
    EXPECT_EQ(cancels, 1);
}

}  // namespace
