/*
 * Exercises TesseractEngine in three stages: finding the shared library, choosing the language
 * data folder, and recognising pictures. The search tests fill a temporary folder that plays the
 * executable's folder and pass it in through Locations, while the recognition tests use the real
 * library and English data. Pictures are drawn with libvips from known text, and the result is
 * judged by its character error rate, so small slips are tolerated where the text is long.
 * Failures are compared by the exact message and hint shown to the user.
 */
#include "services/ocr/tesseract_engine.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <vector>
#include <vips/vips8>

#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

// The search cases tell these two apart: the first is expected when no candidate is found, the
// second when a file beside the executable was tried and could not be used.
const QString noEngine = "This build does not include the text recognition engine.";
const QString notLoaded = "The text recognition engine could not be loaded.";

// Sets (or, with none, removes) an environment variable for one test and puts it back after.
class ScopedEnvironment {
public:
    // The old value is read before the new one is applied, since members are initialised before
    // the body runs. A variable that was set but empty is remembered as set, not as missing.
    ScopedEnvironment(const char* name, std::optional<QByteArray> value)
        : name_(name),
          previous_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                    : std::nullopt) {
        apply(value);
    }
    // Runs on an early return from a failed ASSERT too, so later tests see the environment they
    // would have had.
    ~ScopedEnvironment() { apply(previous_); }

private:
    // Changes the environment of the whole process, so it must not run while another thread reads
    // variables.
    void apply(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }

    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> previous_;
};

// The file the dynamic loader took a symbol from: the real libraries the tests link to or load,
// found without assuming where the system keeps them.
QString libraryFileOf(const void* symbol) {
    Dl_info info{};
    // dladdr returns 0 when the address belongs to no loaded object, and callers then get an empty
    // path.
    if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) {
        return QString();
    }
    // Follows symbolic links, so the result is the real file and not a versioned alias of it.
    return QFileInfo(QString::fromUtf8(info.dli_fname)).canonicalFilePath();
}

// Asks the loader for the library by name and then finds the file behind one of its functions. The
// result is empty if the library cannot be loaded, which the search test asserts against before
// linking to it. QLibrary leaves the library loaded when it is destroyed.
QString systemTesseractFile() {
    QLibrary library(QStringLiteral("libtesseract.so.5"));
    return library.load()
               ? libraryFileOf(reinterpret_cast<const void*>(library.resolve("TessBaseAPICreate")))
               : QString();
}

// A library that loads fine but is not Tesseract.
QString unrelatedLibraryFile() {
    // This program calls libvips itself, so the library is already in the process and needs no
    // search.
    return libraryFileOf(reinterpret_cast<const void*>(&vips_init));
}

// Limits the search to one folder and the given names. No data folder is set, which lets the
// missing-language test steer the engine through FERROWICK_TESSDATA.
TesseractEngine::Locations searchOnly(const QString& folder, const QStringList& names) {
    return {.executableFolder = folder, .libraryNames = names, .dataDirectory = QString()};
}

// A name that no system is expected to provide, so only the given folder can supply a library.
const QStringList missingNames = {QStringLiteral("libtesseract-not-installed.so.0")};

// Returns the exception by value so that the caller can check its message and hint. If nothing is
// thrown, it records a failure and returns a blank exception, because the fatal FAIL cannot be
// used in a function that returns a value. Exceptions of other types pass through and fail the
// test.
OcrUnavailableException recognitionFailure(TesseractEngine& engine, const QString& path) {
    try {
        engine.recognize(path, QStringLiteral("eng"));
    } catch (const OcrUnavailableException& error) {
        return error;
    }
    ADD_FAILURE() << "recognition of " << path.toStdString() << " did not fail";
    return OcrUnavailableException(QString());
}

// Black text on white, the way a scanned page of print looks, at roughly 200 dpi.
QString writeTextPicture(const TempFolder& folder, const QString& name, const QString& text) {
    // Text comes out as light ink on black, and lines wrap at 1300 pixels.
    const vips::VImage ink =
        vips::VImage::text(text.toUtf8().constData(), vips::VImage::option()
                                                          ->set("font", "DejaVu Serif 11")
                                                          ->set("dpi", 200)
                                                          ->set("width", 1300));
    // embed fills the new area with black, so inverting gives black ink on white paper. Adding 120
    // to each side and placing the ink at 60 leaves an equal margin all round.
    const vips::VImage paper = ink.embed(60, 60, ink.width() + 120, ink.height() + 120).invert();
    const QString path = folder.filePath(name);
    paper.pngsave(path.toUtf8().constData());
    return path;
}

// Levenshtein distance with two rows instead of a full table. Before each pass previous[j] is the
// cost of turning the first i - 1 characters of `a` into the first j of `b`. For "ab" and "b" the
// rows go from 0 1 to 1 1 to 2 1, so the distance is 1.
int editDistance(const QString& a, const QString& b) {
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) {
        previous[j] = static_cast<int>(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Taking the diagonal costs nothing when the characters match; the other two choices
            // drop a character of `a` or insert one of `b`.
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // The finished row becomes `previous`, which is why the result is read from there. With an
        // empty `a` the loop never runs and the starting row already holds the answer.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// Line breaks depend on the layout, not on recognition, so all whitespace counts as one space.
QString normalised(const QString& text) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // simplified() also trims both ends, so a line break after the last line does not count as an
    // error.
    return text.simplified().replace(whitespace, QStringLiteral(" "));
}

// Divides the edits by the length of the expected text, which must not be blank. The rate can
// exceed 1 when far too much text is recognised.
double characterErrorRate(const QString& recognised, const QString& expected) {
    return static_cast<double>(editDistance(normalised(recognised), normalised(expected))) /
           normalised(expected).size();
}

// 204 characters long. The first word matters as well: the recognition test looks for "The" at the
// left margin.
const QString sentences = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
    "Every morning the baker opens his shop at seven and sells fresh bread until noon. "
    "How vexingly quick daft zebras jump!");

// ---------------------------------------------------------------------------------------
// Finding the library

struct LibrarySearchCase {
    const char* name;
    QString fileInFolder;                  // made next to the "executable"; empty: none
    // A function rather than a path, so the lookup happens inside the test, where an empty result
    // can be reported as a failure.
    std::function<QString()> fileContent;  // a real library to link to, or none for junk
    QStringList libraryNames;
    std::optional<QString> expectedReason;  // none: available
};

class TesseractLibrarySearch : public ::testing::TestWithParam<LibrarySearchCase> {};

TEST_P(TesseractLibrarySearch, FindsOrRefusesTheLibrary) {
    const LibrarySearchCase& c = GetParam();
    TempFolder folder;
    if (!c.fileInFolder.isEmpty()) {
        if (c.fileContent) {
            const QString target = c.fileContent();
            ASSERT_FALSE(target.isEmpty());
            // A link lets the real library appear under whatever name the case needs.
            ASSERT_TRUE(QFile::link(target, folder.filePath(c.fileInFolder)));
        } else {
            folder.write(c.fileInFolder, "this is not a shared library");
        }
    }
    // The engine is built only after the folder has been filled, so the file is there whenever the
    // engine searches.
    TesseractEngine engine(searchOnly(folder.path(), c.libraryNames));
    EXPECT_EQ(engine.isAvailable(), !c.expectedReason.has_value());
    // Compares the optionals themselves: an available engine must give no reason at all.
    EXPECT_EQ(engine.unavailableReason(), c.expectedReason);
}

// The system names work on their own, as the second case shows. The broken-file cases therefore
// prove that a bad bundled library ends the search instead of being hidden by a fallback. A file
// called tesseract.dll is not a candidate, so there the system library is still found.
const LibrarySearchCase librarySearchCases[] = {
    {.name = "NothingAnywhere",
     .fileInFolder = "",
     .libraryNames = missingNames,
     .expectedReason = noEngine},
    {.name = "SystemLibraryByName",
     .fileInFolder = "",
     .libraryNames = TesseractEngine::systemLibraryNames(),
     .expectedReason = std::nullopt},
    {.name = "BundledLibraryComesFirst",
     .fileInFolder = "libtesseract.so.5",
     .fileContent = systemTesseractFile,
     .libraryNames = missingNames,
     .expectedReason = std::nullopt},
    // A broken bundled library is tried (and fails) before the working system one.
    {.name = "BrokenBundledSoIsNotSkipped",
     .fileInFolder = "libtesseract.so.5.3",
     .libraryNames = TesseractEngine::systemLibraryNames(),
     .expectedReason = notLoaded},
    {.name = "BrokenBundledDllIsNotSkipped",
     .fileInFolder = "libtesseract-5.dll",
     .libraryNames = TesseractEngine::systemLibraryNames(),
     .expectedReason = notLoaded},
    {.name = "OtherNamesNextToTheExecutableAreIgnored",
     .fileInFolder = "tesseract.dll",
     .libraryNames = TesseractEngine::systemLibraryNames(),
     .expectedReason = std::nullopt},
    {.name = "LibraryWithoutTheFunctions",
     .fileInFolder = "libtesseract-impostor.so",
     .fileContent = unrelatedLibraryFile,
     .libraryNames = missingNames,
     .expectedReason = notLoaded},
};

// The case name becomes part of the test's name, so names must be unique and use only characters
// that GoogleTest accepts, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TesseractLibrarySearch, ::testing::ValuesIn(librarySearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TesseractEngine, WithoutALibraryRecognitionFailsAndTheAnswerIsKept) {
    TempFolder folder;
    const QString picture = writeTextPicture(folder, "page.png", "Hello");
    const QString emptyFolder = folder.makeFolder("bin");
    TesseractEngine engine(searchOnly(emptyFolder, missingNames));

    const OcrUnavailableException failure = recognitionFailure(engine, picture);
    EXPECT_EQ(failure.message(), noEngine);
    EXPECT_EQ(failure.hint(), std::nullopt);

    // Installing the library while the program runs takes effect at the next start only.
    ASSERT_TRUE(
        QFile::link(systemTesseractFile(), QDir(emptyFolder).filePath("libtesseract.so.5")));
    // The same engine object is asked again and must repeat its first answer. The fresh engine two
    // lines below finds the library, which proves that the link itself is good.
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_EQ(recognitionFailure(engine, picture).message(), noEngine);
    EXPECT_TRUE(TesseractEngine(searchOnly(emptyFolder, missingNames)).isAvailable());
}

// ---------------------------------------------------------------------------------------
// The language data folder

TEST(TesseractEngine, DataFolderIsTheTessdataFolderItself) {
    EXPECT_EQ(TesseractEngine::dataDirectoryFor("/data/ocr"), "/data/ocr/tessdata");
    EXPECT_EQ(TesseractEngine::dataDirectoryFor("/data/ocr/"), "/data/ocr/tessdata");
    EXPECT_EQ(TesseractEngine::dataDirectoryFor("/data/ocr/tessdata"), "/data/ocr/tessdata");
    // A path that already names the folder comes back as given, final slash included.
    EXPECT_EQ(TesseractEngine::dataDirectoryFor("/usr/share/tesseract-ocr/5/tessdata/"),
              "/usr/share/tesseract-ocr/5/tessdata/");
    // The whole last part of the path must be "tessdata"; merely ending in those letters is not
    // enough.
    EXPECT_EQ(TesseractEngine::dataDirectoryFor("/data/my-tessdata"), "/data/my-tessdata/tessdata");
}

struct DataFolderCase {
    const char* name;
    // Without a value the variable is removed for the test, so a setting on the developer's
    // machine cannot change the outcome.
    std::optional<QByteArray> ferrowickTessdata;
    std::optional<QByteArray> tessdataPrefix;
    bool bundledFolder;  // a "tessdata" folder next to the executable
    QString expected;    // "<exe>" stands for the executable's folder
};

class TesseractDataFolder : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(TesseractDataFolder, FollowsTheOrderOfPlaces) {
    const DataFolderCase& c = GetParam();
    TempFolder executableFolder;
    if (c.bundledFolder) {
        executableFolder.makeFolder("tessdata");
    }
    // Both guards need names: an unnamed temporary would put the old value back before the next
    // line.
    const ScopedEnvironment ferrowick("FERROWICK_TESSDATA", c.ferrowickTessdata);
    const ScopedEnvironment prefix("TESSDATA_PREFIX", c.tessdataPrefix);
    // The temporary folder's path is known only at run time, so the placeholder is filled in here.
    EXPECT_EQ(TesseractEngine::defaultDataDirectory(executableFolder.path()),
              QString(c.expected).replace("<exe>", executableFolder.path()));
}

// Together the rows fix the order: FERROWICK_TESSDATA, the folder beside the executable,
// TESSDATA_PREFIX, then the system path. The first row also shows that a configured folder is
// returned as it stands, with no "tessdata" added at this step.
const DataFolderCase dataFolderCases[] = {
    {"OwnVariableWins", "/data/ocr", "/opt/prefix", true, "/data/ocr"},
    {"EmptyOwnVariableFallsToTheBundledFolder", "", "/opt/prefix", true, "<exe>/tessdata"},
    {"UnsetOwnVariableFallsToTheBundledFolder", std::nullopt, std::nullopt, true, "<exe>/tessdata"},
    {"WithoutABundledFolderTheSystemPrefix", std::nullopt, "/opt/prefix/tessdata", false,
     "/opt/prefix/tessdata"},
    {"WithoutAnythingTheSystemData", "", "", false, "/usr/share/tesseract-ocr/5/tessdata"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TesseractDataFolder, ::testing::ValuesIn(dataFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TesseractEngine, LanguageDataMissingFromTheDataFolder) {
    TempFolder folder;
    const QString picture = writeTextPicture(folder, "page.png", "Hello");
    // A data folder holding some other language, but no "eng".
    folder.write("ocr/tessdata/deu.traineddata", "not really German either");
    const QString expectedMessage = "The OCR language data could not be loaded.";
    const QString expectedHint = "Reinstall the app so the text recognition files are restored.";

    // The system library names are given so that the engine itself loads, leaving the language
    // data as the only thing that can fail.
    TesseractEngine configured({.executableFolder = folder.path(),
                                .libraryNames = TesseractEngine::systemLibraryNames(),
                                .dataDirectory = folder.filePath("ocr/tessdata")});
    OcrUnavailableException failure = recognitionFailure(configured, picture);
    EXPECT_EQ(failure.message(), expectedMessage);
    EXPECT_EQ(failure.hint(), expectedHint);

    // The same through the variable users set, naming the parent of the "tessdata" folder.
    const ScopedEnvironment variable("FERROWICK_TESSDATA", folder.filePath("ocr").toUtf8());
    TesseractEngine fromEnvironment(
        searchOnly(folder.path(), TesseractEngine::systemLibraryNames()));
    failure = recognitionFailure(fromEnvironment, picture);
    EXPECT_EQ(failure.message(), expectedMessage);
    EXPECT_EQ(failure.hint(), expectedHint);
}

// ---------------------------------------------------------------------------------------
// Recognition

TEST(TesseractEngine, AFileThatIsNotAPictureCannotBeRead) {
    TempFolder folder;
    const QString notes = folder.write("meeting notes.png", "Buy milk.\nCall the plumber.\n");
    const QString empty = folder.write("empty.jpg", "");
    TesseractEngine engine;
    // One engine handles both files, so the first failure must not spoil the next call. The
    // message shows just the file name, space included, and not the folder.
    for (const QString& path : {notes, empty}) {
        const OcrUnavailableException failure = recognitionFailure(engine, path);
        EXPECT_EQ(failure.message(),
                  QFileInfo(path).fileName() + " could not be read for text recognition.");
        EXPECT_EQ(failure.hint(), std::nullopt);
    }
}

TEST(TesseractEngine, AMissingFileFailsAsARecognitionFailure) {
    TempFolder folder;
    TesseractEngine engine;
    ::testing::internal::CaptureStdout();
    // A missing file gets a different message from an unreadable one, and it comes with a hint.
    // The full path goes to the log on standard output, which is captured around this call.
    const OcrUnavailableException failure = recognitionFailure(engine, folder.filePath("gone.png"));
    const QString diagnostics = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_TRUE(
        diagnostics.startsWith("OCR recognition failed for " + folder.filePath("gone.png") + ": "))
        << diagnostics.toStdString();
    EXPECT_EQ(failure.message(), "Text recognition failed on gone.png.");
    EXPECT_EQ(failure.hint(),
              "The page may be damaged, or stored in a format the engine cannot read. Try "
              "converting the file to PNG first.");
}

TEST(TesseractEngine, RecognisesPrintedEnglishSentences) {
    TempFolder folder;
    const QString picture = writeTextPicture(folder, "sentences.png", sentences);
    // Loaded only for its width and height, which the recognised page must repeat.
    const vips::VImage image = vips::VImage::new_from_file(picture.toUtf8().constData());

    TesseractEngine engine;
    ASSERT_TRUE(engine.isAvailable());
    const OcrPage page = engine.recognize(picture, "eng");

    // With 204 characters, four edits give 0.0196 and pass, while five give 0.0245 and fail.
    EXPECT_LT(characterErrorRate(page.text(), sentences), 0.02) << page.text().toStdString();
    EXPECT_EQ(page.width, image.width());
    EXPECT_EQ(page.height, image.height());
    ASSERT_FALSE(page.words().isEmpty());
    for (const OcrWord& word : page.words()) {
        EXPECT_GE(word.left, 0);
        EXPECT_GE(word.top, 0);
        EXPECT_LE(word.left + word.width, page.width);
        EXPECT_LE(word.top + word.height, page.height);
        EXPECT_GE(word.confidence, 0);
        EXPECT_LE(word.confidence, 100);
    }
    // The first word sits inside the margin left around the text.
    EXPECT_EQ(page.words().first().text, "The");
    // The margin is 60 pixels, and the tolerance accepts a left edge from 45 to 75.
    EXPECT_NEAR(page.words().first().left, 60, 15);
}

TEST(TesseractEngine, TextOnATransparentBackgroundIsReadAsAViewerShowsIt) {
    // Dark ink whose only shape is its transparency: the colour channels are black throughout.
    TempFolder folder;
    const QString text = QStringLiteral("Transparent pictures still carry words.");
    const vips::VImage ink =
        vips::VImage::text(text.toUtf8().constData(),
                           vips::VImage::option()->set("font", "DejaVu Sans 12")->set("dpi", 200));
    // The margin added by embed is 0, which as alpha means fully transparent.
    const vips::VImage alpha = ink.embed(40, 40, ink.width() + 80, ink.height() + 80);
    const vips::VImage black = vips::VImage::black(alpha.width(), alpha.height());
    // The fourth band acts as transparency once the picture is marked sRGB. An engine that ignored
    // it would see solid black and find no words.
    const vips::VImage picture =
        vips::VImage::bandjoin({black, black, black, alpha})
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const QString path = folder.filePath("transparent.png");
    picture.cast(VIPS_FORMAT_UCHAR).pngsave(path.toUtf8().constData());

    const OcrPage page = TesseractEngine().recognize(path, "eng");
    // The text has 39 characters, so a single wrong one gives 0.026 and fails.
    EXPECT_LT(characterErrorRate(page.text(), text), 0.02) << page.text().toStdString();
}

TEST(TesseractEngine, RecognitionsOnSeveralThreadsShareNothing) {
    TempFolder folder;
    const QStringList texts = {QStringLiteral("Seven swans swim south."),
                               QStringLiteral("Nine owls watch the barn.")};
    QStringList paths;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        paths.append(writeTextPicture(folder, QStringLiteral("line%1.png").arg(i), texts[i]));
    }
    TesseractEngine engine;  // not probed yet: both threads race for the first answer
    // Sized before the threads start, so each writes to its own element and the list never grows
    // under them.
    QStringList recognised(texts.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            // An exception leaving a thread would end the program, so the failure is stored as
            // text and then shows up in the error rate check.
            try {
                recognised[i] = engine.recognize(paths[i], "eng").text();
            } catch (const OcrUnavailableException& error) {
                recognised[i] = error.debugString();
            }
            // libvips keeps data for each thread, and threads it did not create must release it
            // before they end.
            vips_thread_shutdown();
        });
    }
    // The results may be read only after joining, and the threads use local variables by
    // reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_LT(characterErrorRate(recognised[i], texts[i]), 0.02) << recognised[i].toStdString();
    }
}

TEST(TesseractEngine, ABlankPictureHasNoWords) {
    TempFolder folder;
    const QString path = folder.filePath("blank.png");
    (vips::VImage::black(600, 400) + 255)
        .cast(VIPS_FORMAT_UCHAR)
        .pngsave(path.toUtf8().constData());

    // A page without text is a valid result, not a failure, and its size is still reported.
    const OcrPage page = TesseractEngine().recognize(path, "eng");
    EXPECT_TRUE(page.words().isEmpty());
    EXPECT_EQ(page.text(), "");
    EXPECT_EQ(page.width, 600);
    EXPECT_EQ(page.height, 400);
}

// A scan fed into the scanner sideways or upside down, with nothing in the file saying so.
struct TurnedPageCase {
    const char* name;
    // libvips turns clockwise by this angle.
    VipsAngle turn;
};

class TesseractTurnedPage : public ::testing::TestWithParam<TurnedPageCase> {};

TEST_P(TesseractTurnedPage, IsReadUpright) {
    TempFolder folder;
    // Three copies joined by spaces make 614 characters, so the limit of 0.03 allows 18 edits, far
    // fewer than a page read the wrong way up would need.
    const QString page = QStringList{sentences, sentences, sentences}.join(' ');
    const QString upright = writeTextPicture(folder, "upright.png", page);
    const QString turned = folder.filePath("turned.png");
    vips::VImage::new_from_file(upright.toUtf8().constData())
        .rot(GetParam().turn)
        .pngsave(turned.toUtf8().constData());

    const OcrPage recognised = TesseractEngine().recognize(turned, "eng");
    EXPECT_LT(characterErrorRate(recognised.text(), page), 0.03) << recognised.text().toStdString();
}

// The quarter turns swap width and height, but the half turn keeps them, so the shape of the page
// alone cannot reveal every turn.
const TurnedPageCase turnedPageCases[] = {
    {"QuarterClockwise", VIPS_ANGLE_D90},
    {"UpsideDown", VIPS_ANGLE_D180},
    {"QuarterAnticlockwise", VIPS_ANGLE_D270},
};

INSTANTIATE_TEST_SUITE_P(Cases, TesseractTurnedPage, ::testing::ValuesIn(turnedPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
