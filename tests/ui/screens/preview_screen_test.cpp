#include "ui/screens/preview/preview_screen.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "support/image_fixtures.h"
#include "support/pdf_fixtures.h"
#include "ui/screens/output_actions.h"
#include "ui/screens/preview/image_preview.h"
#include "ui/screens/preview/pdf_page_tile.h"
#include "ui/screens/preview/pdf_preview.h"
#include "ui/screens/preview/preview_message.h"
#include "ui/screens/preview/text_preview.h"
#include "ui/widgets/pan_zoom_view.h"
#include "ui/window_fixture.h"

namespace {

// A PDF written by hand, one empty page per media box, with an exact cross-reference table.
void writePdfWithBoxes(const QString& path, const QStringList& mediaBoxes) {
    // The cross-reference table holds byte offsets, so everything is built in one buffer whose
    // size is the position of the next object. This header is 9 bytes long, which puts object 1 at
    // offset 9.
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const int count = int(mediaBoxes.size());
    // Notes the offset before appending the object. Table entries carry no object number, only
    // their place in the list, so objects must be added in the order 1, 2, 3 and so on without
    // gaps.
    const auto object = [&](int number, const QByteArray& body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        // Objects 1 and 2 are the catalog and the page tree, so page i is object 3 + i. Three
        // boxes give the kids 3, 4 and 5.
        kids += QByteArray::number(3 + i) + " 0 R ";
    }
    object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
    for (int i = 0; i < count; ++i) {
        object(3 + i,
               "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBoxes[i].toLatin1() + "] >>");
    }
    // Must be taken before the table is appended, because startxref has to point at the word xref
    // itself.
    const qsizetype xref = pdf.size();
    // The table counts object 0, the head of the free list, plus the catalog, the page tree and
    // the pages. Three pages make 6 entries, numbered 0 to 5.
    pdf += "xref\n0 " + QByteArray::number(count + 3) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // Each entry must be exactly 20 bytes: 10 digits of offset, a space, 5 digits of
        // generation, a space, the letter, and a space with a newline. The space before the
        // newline is part of that length.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(count + 3) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    // ASSERT needs a function that returns void, and it leaves only this helper when the file
    // cannot be opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
}

// Common ground for the preview tests. The viewer is reached through the screen, while file name,
// position and messages are looked up by object name.
class PreviewScreenTest : public WindowTest {
protected:
    // The pushed screen is handed to the navigation and is not deleted here. The index counts from
    // 0 and is passed on unchanged.
    PreviewScreen* open(const QStringList& paths, int index = 0) {
        auto* screen = new PreviewScreen(paths, index, registry->fileService(),
                                         registry->shareService(), app->window());
        app->window().navigation().push(screen);
        return screen;
    }

    QString messageTitle() const { return shownText("previewMessageTitle"); }

    // Waits for the viewer of the current file to finish loading.
    template <typename Viewer>
    Viewer* loadedViewer(PreviewScreen* screen) {
        // The cast gives null for another viewer class. ADD_FAILURE is used because ASSERT cannot
        // return from a function with a result, so callers check for null themselves.
        auto* viewer = qobject_cast<Viewer*>(screen->viewer());
        if (viewer == nullptr) {
            ADD_FAILURE() << "the current viewer is another kind";
            return nullptr;
        }
        bool done = false;
        QObject::connect(viewer, &Viewer::loaded, [&done] { done = true; });
        // It may have finished already: the spinner is gone then.
        QObject* root = viewer;
        // Any of the three children marks the end of loading: a message, the text or the picture.
        // They are searched through a plain QObject pointer, since findChild on the dependent type
        // Viewer would need the template keyword. The viewer is returned even if the wait runs
        // out, and the caller's content checks then fail.
        processEventsUntil([&] {
            return done || root->findChild<PreviewMessage*>() != nullptr ||
                   root->findChild<QPlainTextEdit*>() != nullptr ||
                   root->findChild<PanZoomView*>() != nullptr;
        });
        return viewer;
    }
};

// One position in a list of files, with the index counted from 0 while the position text counts
// from 1.
struct StepCase {
    const char* title;
    int count;
    int index;
    bool previousEnabled;
    bool nextEnabled;
    QString position;  // empty: not shown
};

// Lets GoogleTest name a failing case by its title instead of dumping the bytes of the struct.
void PrintTo(const StepCase& row, std::ostream* out) {
    *out << row.title;
}

class Stepping : public PreviewScreenTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, OffersOnlyTheStepsThatExist) {
    start();
    const StepCase& row = GetParam();
    QStringList paths;
    for (int i = 1; i <= row.count; ++i) {
        // File names count from 1, so the file at index 0 is file-1.txt, and the name expected
        // below is index + 1.
        paths.append(folder.write(QStringLiteral("file-%1.txt").arg(i), "text"));
    }
    PreviewScreen* screen = open(paths, row.index);
    EXPECT_EQ(shownText("previewFileName"), QStringLiteral("file-%1.txt").arg(row.index + 1));
    EXPECT_EQ(shownText("previewPosition"), row.position);
    EXPECT_EQ(isShown("previousFile"), row.count > 1);
    EXPECT_EQ(isShown("nextFile"), row.count > 1);
    // Uses find and not visible, because both buttons are hidden for a single file and their state
    // and tooltips are still checked.
    EXPECT_EQ(find<QToolButton>("previousFile")->isEnabled(), row.previousEnabled);
    EXPECT_EQ(find<QToolButton>("nextFile")->isEnabled(), row.nextEnabled);
    EXPECT_TRUE(isShown("openExternally"));
    EXPECT_EQ(find<QToolButton>("openExternally")->toolTip(), QString("Open in another app"));
    EXPECT_EQ(find<QToolButton>("previousFile")->toolTip(), QString("Previous file"));
    EXPECT_EQ(find<QToolButton>("nextFile")->toolTip(), QString("Next file"));
    // The rows all hold an index from 0 to count - 1, which the clamp returns unchanged: index 2
    // of 3 stays 2.
    EXPECT_EQ(screen->index(), std::clamp(row.index, 0, row.count - 1));
}

INSTANTIATE_TEST_SUITE_P(Positions, Stepping,
                         ::testing::Values(StepCase{"a single output", 1, 0, false, false, ""},
                                           StepCase{"first of three", 3, 0, false, true, "1 of 3"},
                                           StepCase{"middle of three", 3, 1, true, true, "2 of 3"},
                                           StepCase{"last of three", 3, 2, true, false, "3 of 3"}));

// Covers both ways of stepping: the button first, then the arrow keys. The viewer is asked for
// after the step, so it belongs to the second file.
TEST_F(PreviewScreenTest, ChevronsAndArrowKeysStepThroughTheFiles) {
    start();
    const QStringList paths = {folder.write("a.txt", "first"), folder.write("b.md", "# second"),
                               folder.write("c.txt", "third")};
    PreviewScreen* screen = open(paths);
    QTest::mouseClick(visible<QToolButton>("nextFile"), Qt::LeftButton);
    EXPECT_EQ(shownText("previewFileName"), QString("b.md"));
    EXPECT_EQ(shownText("previewPosition"), QString("2 of 3"));
    auto* text = loadedViewer<TextPreview>(screen);
    ASSERT_NE(text, nullptr);
    // Markdown is shown as written, with its heading mark still in place.
    EXPECT_EQ(text->findChild<QPlainTextEdit*>("previewText")->toPlainText(), QString("# second"));

    QTest::keyClick(screen, Qt::Key_Right);
    EXPECT_EQ(screen->index(), 2);
    QTest::keyClick(screen, Qt::Key_Right);  // already at the last
    EXPECT_EQ(screen->index(), 2);
    // Two steps back from index 2 reach index 0, which shows that the extra press at the end was
    // not counted.
    QTest::keyClick(screen, Qt::Key_Left);
    QTest::keyClick(screen, Qt::Key_Left);
    EXPECT_EQ(screen->index(), 0);
    EXPECT_FALSE(find<QToolButton>("previousFile")->isEnabled());

    QTest::keyClick(&app->window(), Qt::Key_Escape);
    // The preview was the one screen pushed on top, so a depth of 1 means that Escape closed it.
    EXPECT_EQ(app->window().navigation().depth(), 1);
}

// A file name without an in-app viewer and the message title it should lead to.
struct UnsupportedCase {
    const char* name;
    QString title;
};

void PrintTo(const UnsupportedCase& row, std::ostream* out) {
    *out << row.name;
}

class Unsupported : public PreviewScreenTest,
                    public ::testing::WithParamInterface<UnsupportedCase> {};

TEST_P(Unsupported, OffersAnotherApp) {
    start();
    // The content is the same few letters for every name, so only the name can decide which
    // message appears.
    const QString path = folder.write(GetParam().name, "data");
    open({path});
    EXPECT_EQ(messageTitle(), GetParam().title);
    EXPECT_EQ(shownText("previewMessageText"),
              QString("Audio and video would need a media player bundled with the app, and "
                      "Ferrowick does not ship one. The file was written normally — open it in "
                      "your usual player to check it."));
    auto* button = visible<QPushButton>("previewMessageButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString("Open in another app"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The launcher may be called after the click has returned, so the recorded path is waited for.
    ASSERT_TRUE(processEventsUntil([&] { return !desktop->opened.isEmpty(); }));
    EXPECT_EQ(desktop->opened, QStringList{path});
}

// The suffix is shown in capitals, so letter.docx gives DOCX. A name that only starts with a dot,
// like .profile, counts as having no suffix, just as LICENSE does, and both get the general title.
INSTANTIATE_TEST_SUITE_P(
    Names, Unsupported,
    ::testing::Values(UnsupportedCase{"letter.docx", "No in-app preview for DOCX"},
                      UnsupportedCase{"clip.mp4", "No in-app preview for MP4"},
                      UnsupportedCase{".profile", "No in-app preview for this format"},
                      UnsupportedCase{"LICENSE", "No in-app preview for this format"}));

// What the desktop answers, whether the file is deleted first, and the message that should follow.
struct OpenCase {
    const char* title;
    DesktopLauncher::OpenAnswer answer;
    bool deleted;
    QString message;
};

void PrintTo(const OpenCase& row, std::ostream* out) {
    *out << row.title;
}

class OpeningElsewhere : public PreviewScreenTest,
                         public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpeningElsewhere, SaysWhyItDidNotOpen) {
    start();
    desktop->openAnswer = GetParam().answer;
    const QString path = folder.write("notes.txt", "text");
    PreviewScreen* screen = open({path});
    // The file must exist when the screen opens and be gone before the click, so that the deletion
    // happens while the preview is showing.
    if (GetParam().deleted) {
        QFile::remove(path);
    }
    // Marks that no result has come yet. It must differ from every message in the rows, or the
    // wait below could not tell that the signal arrived.
    QString message = "(none)";
    QObject::connect(screen->outputActions(), &OutputActions::finished,
                     [&](const QString& shown) { message = shown; });
    QTest::mouseClick(visible<QToolButton>("openExternally"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return message != "(none)"; }));
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(snack(), GetParam().message);
}

// The "deleted since" row has a desktop that would answer opened, so its message shows that a
// missing file is reported whatever that answer would be.
INSTANTIATE_TEST_SUITE_P(
    Answers, OpeningElsewhere,
    ::testing::Values(OpenCase{"opened", DesktopLauncher::OpenAnswer::opened, false, ""},
                      OpenCase{"deleted since", DesktopLauncher::OpenAnswer::opened, true,
                               "That file is no longer on disk."},
                      OpenCase{"no application", DesktopLauncher::OpenAnswer::noApp, false,
                               "No application is set up to open this file type."},
                      OpenCase{"denied", DesktopLauncher::OpenAnswer::denied, false,
                               "Permission to open that file was denied."},
                      OpenCase{"failed", DesktopLauncher::OpenAnswer::failed, false,
                               "That file could not be opened."}));

struct TextCase {
    const char* title;
    QByteArray bytes;
    QString shownStart;  // what the text begins with
    bool notice;
};

void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.title;
}

class TextFiles : public PreviewScreenTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFiles, ShowWhatWasWritten) {
    start();
    PreviewScreen* screen = open({folder.write("out.txt", GetParam().bytes)});
    auto* viewer = loadedViewer<TextPreview>(screen);
    ASSERT_NE(viewer, nullptr);
    auto* text = viewer->findChild<QPlainTextEdit*>("previewText");
    ASSERT_NE(text, nullptr);
    // Only the first 20 characters are printed on a failure, since two of the files hold 256 KiB
    // or more.
    EXPECT_TRUE(text->toPlainText().startsWith(GetParam().shownStart))
        << text->toPlainText().left(20).toStdString();
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(isShown("previewNotice"), GetParam().notice);
    if (GetParam().notice) {
        EXPECT_EQ(shownText("previewNotice"),
                  QString("Showing the first 256.0 KB. The file itself is complete."));
        // 256 KiB is 256 * 1024 = 262144 bytes. The long file is plain ASCII with one byte per
        // character, so the same number of characters must be shown.
        EXPECT_EQ(text->toPlainText().size(), 262144);
    }
}

// The byte order mark must not show up in the text. In the Latin-1 row, E9 followed by a space is
// not valid UTF-8, so the bytes have to be read another way. The last two rows sit on either side
// of the limit: 262144 bytes are shown without a notice, and 262145 bring it up.
INSTANTIATE_TEST_SUITE_P(
    Contents, TextFiles,
    ::testing::Values(TextCase{"byte order mark", QByteArray("\xEF\xBB\xBFHello"), "Hello", false},
                      TextCase{"latin1 bytes", QByteArray("caf\xE9 cr\xE8me"),
                               QString::fromUtf8("café crème"), false},
                      TextCase{"exactly 256 KiB", QByteArray(262144, 'a'), "aaa", false},
                      TextCase{"one byte more", QByteArray(262145, 'b'), "bbb", true}));

TEST_F(PreviewScreenTest, ATextFileGoneSinceShowsItCannotBeRead) {
    start();
    const QString path = folder.write("gone.txt", "text");
    QFile::remove(path);
    PreviewScreen* screen = open({path});
    // The viewer is still a text viewer, chosen though the file is gone; the failure appears as a
    // message inside it.
    ASSERT_NE(loadedViewer<TextPreview>(screen), nullptr);
    EXPECT_EQ(messageTitle(), QString("Could not read this file"));
    EXPECT_EQ(shownText("previewMessageText"),
              QString("It may have been moved or deleted since it was created."));
}

TEST_F(PreviewScreenTest, PicturesPanAndZoomAndDamagedOnesSaySo) {
    start();
    const QString photo =
        ImageFixtures::saveWithVips(ImageFixtures::photo(1600, 1200), folder.filePath("a.jpg"));
    QFile whole(photo);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The first few hundred bytes of the photo: a header and nothing to decode.
    const QString damaged = folder.write("b.jpg", whole.read(300));
    // The window is smaller than the 1600 by 1200 photo, so fitting it takes a zoom below 1.0. The
    // checks below depend on that.
    app->window().resize(900, 700);
    PreviewScreen* screen = open({photo, damaged});

    auto* viewer = loadedViewer<ImagePreview>(screen);
    ASSERT_NE(viewer, nullptr);
    PanZoomView* view = viewer->view();
    ASSERT_NE(view, nullptr);
    processEventsUntil([&] { return view->isVisible(); });
    EXPECT_TRUE(view->isFitted());
    EXPECT_LT(view->zoom(), 1.0);
    // A double click switches between fitted and actual size: the first one goes to exactly 1.0,
    // the next one back to fitted.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    EXPECT_FALSE(view->isFitted());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    EXPECT_TRUE(view->isFitted());
    // The view is fitted at this point, so zooming by 1.5 must give 1.5 times the fitted zoom. The
    // small tolerance allows for floating-point rounding.
    view->zoomBy(1.5, view->viewport()->rect().topLeft());
    EXPECT_NEAR(view->zoom(), view->fitZoom() * 1.5, 1e-9);

    screen->step(1);
    // After the step the current viewer is the one for the damaged file, so it is fetched and
    // waited for again.
    ASSERT_NE(loadedViewer<ImagePreview>(screen), nullptr);
    EXPECT_EQ(messageTitle(), QString("Could not display this image"));
    EXPECT_EQ(shownText("previewMessageText"),
              QString("The file is on disk and intact — this computer just has no decoder for "
                      "the format. HEIC, for example, needs libheif with its HEVC decoder on "
                      "Linux. Open it in another app to check it."));
}

// Adds waiting for PDF files, where opening the document and rendering its pages are separate
// steps.
class PdfPreviewTest : public PreviewScreenTest {
protected:
    PdfPreview* openPdf(const QString& path) {
        PreviewScreen* screen = open({path});
        auto* viewer = qobject_cast<PdfPreview*>(screen->viewer());
        EXPECT_NE(viewer, nullptr);
        if (viewer != nullptr) {
            bool opened = false;
            // Only the opened signal ends this wait early. It says nothing about the pages, so
            // tests wait for the tiles on their own.
            QObject::connect(viewer, &PdfPreview::opened, [&opened] { opened = true; });
            processEventsUntil([&] { return opened; });
        }
        return viewer;
    }

    // True once none of the first pages is pending. A failed page counts as settled just like a
    // rendered one, so the wait also ends when rendering goes wrong. The number must not exceed
    // the count of tiles.
    static bool settled(const PdfPreview* viewer, int pages) {
        for (int i = 0; i < pages; ++i) {
            if (viewer->tiles()[i]->isPending()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(PdfPreviewTest, RendersOnlyThePagesInView) {
    start();
    app->window().resize(900, 700);
    const QString path = folder.filePath("long.pdf");
    QStringList texts;
    for (int i = 1; i <= 40; ++i) {
        texts.append(QStringLiteral("Page %1").arg(i));
    }
    PdfFixtures::writeTextPdf(path, texts);
    PdfPreview* viewer = openPdf(path);
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->pageCount(), 40);
    ASSERT_TRUE(processEventsUntil([&] { return viewer->tiles()[0]->isRendered(); }));
    // Tiles are counted from 0, so 39 is the last of the 40 pages. It is far below the window and
    // must not have been started.
    EXPECT_TRUE(viewer->tiles()[39]->isPending());
    int rendered = 0;
    for (const PdfPageTile* tile : viewer->tiles()) {
        rendered += tile->isRendered() ? 1 : 0;
    }
    // An upper bound and not an exact count, since how many pages are in view or close to it
    // depends on the layout.
    EXPECT_LE(rendered, 3);

    // Scrolled to the end, the last page renders.
    QScrollBar* bar = viewer->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(processEventsUntil([&] { return viewer->tiles()[39]->isRendered(); }));
    // The bar jumps to the end in one move, so a page in the middle is passed over without being
    // rendered.
    EXPECT_TRUE(viewer->tiles()[20]->isPending());
}

TEST_F(PdfPreviewTest, APageThatCannotBeRenderedLeavesTheOthers) {
    start();
    // Tall enough for the first two pages to be handled without scrolling, which the wait for two
    // settled tiles depends on.
    app->window().resize(900, 2400);
    const QString path = folder.filePath("odd.pdf");
    // The middle page is a strip 10 points wide and 90,000 high: far beyond any sane render.
    writePdfWithBoxes(path, {"0 0 595 842", "0 0 10 90000", "0 0 595 842"});
    // Capturing has to start before the document opens and end after the second page has settled,
    // because the failure is logged during that time.
    testing::internal::CaptureStdout();
    PdfPreview* viewer = openPdf(path);
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->pageCount(), 3);
    ASSERT_TRUE(processEventsUntil([&] { return settled(viewer, 2); }));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(viewer->tiles()[0]->isRendered());
    EXPECT_TRUE(viewer->tiles()[1]->hasFailed());
    // The log counts pages from 0, so page 1 is the second page, the same one as tile 1.
    EXPECT_NE(log.find("Preview: rendering page 1 failed: "), std::string::npos) << log;
    auto* message = viewer->tiles()[1]->findChild<PreviewMessage*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title(), QString("Page could not be rendered"));
    EXPECT_EQ(message->explanation(), QString("The rest of the document is unaffected."));
    viewer->scrollArea()->verticalScrollBar()->setValue(
        viewer->scrollArea()->verticalScrollBar()->maximum());
    // Waits for the page to stop pending, not for success, so a failed render ends the wait and is
    // reported by the check that follows.
    ASSERT_TRUE(processEventsUntil([&] { return !viewer->tiles()[2]->isPending(); }));
    EXPECT_TRUE(viewer->tiles()[2]->isRendered());
}

TEST_F(PdfPreviewTest, ADamagedPdfSaysItCannotBeOpened) {
    start();
    const QString path = folder.write("broken.pdf", "%PDF-1.4\nthis is not a document\n");
    // The header looks like a PDF, so the PDF viewer is chosen and the failure comes from opening
    // the document.
    ASSERT_NE(openPdf(path), nullptr);
    EXPECT_EQ(messageTitle(), QString("Could not open this PDF"));
    EXPECT_EQ(shownText("previewMessageText"),
              QString("The file was written, but it could not be rendered here. Open it in "
                      "another app to check it."));
}

TEST_F(PdfPreviewTest, ARenderWidthFollowsTheWindowWithinBounds) {
    // The width is multiplied by the pixel ratio and then held between 320 and 2200: 100 * 1.0 is
    // raised to 320, 800 * 2.0 gives 1600, and 2000 * 2.0 = 4000 is cut to 2200.
    EXPECT_EQ(PdfPageTile::renderWidthFor(100, 1.0), 320);
    EXPECT_EQ(PdfPageTile::renderWidthFor(800, 2.0), 1600);
    EXPECT_EQ(PdfPageTile::renderWidthFor(2000, 2.0), 2200);

    start();
    app->window().resize(900, 700);
    const QString path = folder.filePath("two.pdf");
    PdfFixtures::writeTextPdf(path, {"One", "Two"});
    PdfPreview* viewer = openPdf(path);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return viewer->tiles()[0]->isRendered(); }));
    // The count is static and shared by all tiles, so only its growth from this point on has a
    // meaning.
    const int before = PdfPageTile::rendersStarted();
    const int widthBefore = viewer->tiles()[0]->width();
    app->window().resize(600, 700);
    // A new width: the page in view is drawn again, at the new size.
    ASSERT_TRUE(processEventsUntil([&] { return PdfPageTile::rendersStarted() > before; }));
    // Tile 0 was already rendered before the resize, so this check alone could pass on the old
    // picture. Waiting for a newly started render first rules that out.
    ASSERT_TRUE(processEventsUntil([&] { return viewer->tiles()[0]->isRendered(); }));
    EXPECT_LT(viewer->tiles()[0]->width(), widthBefore);
}

}  // namespace
