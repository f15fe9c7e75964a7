/*
 * Tests the PDF tools screen from its card on the home screen to leaving it again, with small
 * generated PDFs. Input goes in through widgets or straight into the notifier, and the checks
 * compare the notifier's state with what the cards, summary, bottom bar and result panel show.
 * Some of these follow only after events have been processed, so several helpers turn the event
 * loop or wait before they read. openTools() must run first, since the other helpers look for the
 * screen on top of the navigation.
 */
#include "ui/screens/pdf_tools/pdf_tools_screen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "state/pdf_page_counts.h"
#include "state/pdf_tools_notifier.h"
#include "support/pdf_fixtures.h"
#include "ui/screens/pdf_tools/chunk_size_field.h"
#include "ui/screens/pdf_tools/drag_handle.h"
#include "ui/screens/pdf_tools/merge_file_card.h"
#include "ui/screens/pdf_tools/pdf_file_section.h"
#include "ui/screens/pdf_tools/pdf_result_panel.h"
#include "ui/screens/pdf_tools/pdf_setup_panel.h"
#include "ui/screens/pdf_tools/pdf_split_options.h"
#include "ui/screens/pdf_tools/pdf_tools_bottom_bar.h"
#include "ui/screens/pdf_tools/reorderable_file_list.h"
#include "ui/screens/pdf_tools/split_summary.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/discrete_slider.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/radio_row.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/skipped_files_banner.h"
#include "ui/window_fixture.h"
#include "utils/helpers.h"

namespace {

class PdfToolsScreenTest : public WindowTest {
protected:
    // Opens the PDF tools from the home screen's card, as the user does.
    PdfToolsScreen* openTools() {
        start();
        QTest::mouseClick(find<QWidget>("pdfToolsCard"), Qt::LeftButton);
        return visible<PdfToolsScreen>("pdfToolsScreen");
    }

    PdfToolsNotifier& tools() { return registry->pdfTools(); }
    const PdfToolsState& state() { return tools().state(); }

    // Null as soon as another page is on top, which is how the tests tell that the screen has been
    // left. The helpers that call through it need the tools to be open.
    PdfToolsScreen* screen() const {
        return qobject_cast<PdfToolsScreen*>(app->window().navigation().top());
    }

    // Text PDFs of `pages` pages each, named as given.
    QStringList pdfs(const QStringList& names, int pages = 2) const {
        QStringList paths;
        for (const QString& name : names) {
            QStringList texts;
            for (int page = 1; page <= pages; ++page) {
                // One text makes one page, for example "a.pdf page 1" and "a.pdf page 2", so the
                // length of the list sets the page count.
                texts.append(QStringLiteral("%1 page %2").arg(name).arg(page));
            }
            const QString path = folder.filePath(name);
            PdfFixtures::writeTextPdf(path, texts);
            paths.append(path);
        }
        return paths;
    }

    void choose(PdfToolKind kind) {
        // The button's object name is built from the kind's own name, such as "tool-split", so a
        // renamed kind breaks this lookup.
        QTest::mouseClick(find<QPushButton>(QStringLiteral("tool-") + name(kind)), Qt::LeftButton);
    }

    // The order held in the state. cardNames() gives the order on the screen, and tests that move
    // files compare both.
    QStringList listedNames() {
        QStringList names;
        for (const FileInfo& file : state().files) {
            names.append(file.name);
        }
        return names;
    }

    QStringList cardNames() {
        // The cards follow the state once events have been processed; without this turn the names
        // could still be in the old order.
        QCoreApplication::processEvents();
        QStringList names;
        for (MergeFileCard* card : screen()->findChild<ReorderableFileList*>()->cards()) {
            names.append(card->file().name);
        }
        return names;
    }

    PdfToolsBottomBar* bar() { return screen()->bottomBar(); }
    SplitSummary* summary() { return screen()->findChild<SplitSummary*>(); }

    // Waits until the page count of the split file has been read (or found unreadable).
    void waitForPageCount() {
        // Needs at least one file in the list. The path is copied so that the wait does not depend
        // on the list staying unchanged.
        const QString path = state().files.front().path;
        // The result is an optional within an optional. The outer one is empty until the file has
        // been read, and the inner one is empty when no count could be found. Testing only the
        // outer one lets an unreadable file end the wait too.
        ASSERT_TRUE(processEventsUntil(
            [&] { return registry->pdfPageCounts().pageCount(path).has_value(); }, 10000));
        // Lets the header and the summary take up the count before the caller reads them.
        QCoreApplication::processEvents();
    }

    bool ended() {
        const PdfToolStatus status = state().status;
        return status == PdfToolStatus::finished || status == PdfToolStatus::failed ||
               status == PdfToolStatus::cancelled;
    }
};

// What the bottom bar must show for a tool with a given number of files. An empty `requirement`
// goes with a tool that is ready.
struct Readiness {
    PdfToolKind kind;
    int files;
    const char* title;
    const char* requirement;
    bool enabled;
};

TEST_F(PdfToolsScreenTest, BottomBarSaysWhetherEachToolIsReady) {
    const Readiness table[] = {
        {PdfToolKind::merge, 0, "Not ready", "Add at least two PDFs, then drag them into order.",
         false},
        {PdfToolKind::merge, 1, "Not ready", "Add at least two PDFs, then drag them into order.",
         false},
        {PdfToolKind::merge, 2, "Ready to merge 2 PDFs", "", true},
        {PdfToolKind::merge, 3, "Ready to merge 3 PDFs", "", true},
        {PdfToolKind::split, 0, "Not ready", "Choose the one PDF you want to split.", false},
        {PdfToolKind::split, 1, "Ready to split", "", true},
        {PdfToolKind::compress, 0, "Not ready", "Choose one or more PDFs to compress.", false},
        {PdfToolKind::compress, 1, "Ready to compress 1 file", "", true},
        {PdfToolKind::compress, 2, "Ready to compress 2 files", "", true},
    };
    openTools();
    // The three files are written once, and each row takes as many as it needs from the front.
    const QStringList paths = pdfs({"a.pdf", "b.pdf", "c.pdf"});
    for (const Readiness& row : table) {
        SCOPED_TRACE(name(row.kind).toStdString() + " with " + std::to_string(row.files));
        // The list outlives a change of tool, so it is emptied for each row; otherwise files from
        // the row before would add to the count.
        tools().clearFiles();
        choose(row.kind);
        ASSERT_EQ(state().kind, row.kind);
        // The tool is chosen before the files go in, so they are added under that tool's own
        // rules.
        tools().addPaths(paths.mid(0, row.files));
        EXPECT_EQ(bar()->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(bar()->requirement(), QString::fromUtf8(row.requirement));
        EXPECT_EQ(bar()->runButton()->text(), label(row.kind));
        EXPECT_EQ(bar()->runButton()->isEnabled(), row.enabled);
    }
}

TEST_F(PdfToolsScreenTest, SecondMergeFileBringsTheDragHandles) {
    openTools();
    const QStringList paths = pdfs({"a.pdf", "b.pdf"});
    // With one file there is nothing to order, so the card shows no handle and the tool is not
    // ready.
    dropOn(find<QWidget>("pdfDropZone"), {QUrl::fromLocalFile(paths[0])});
    EXPECT_EQ(shownText("pdfReadyTitle"), QString("Not ready"));
    EXPECT_FALSE(isShown("dragHandle"));
    EXPECT_EQ(screen()->setupPanel()->fileSection()->header()->titleLabel()->text(),
              QString("1 PDF"));

    dropOn(find<QWidget>("pdfDropZone"), {QUrl::fromLocalFile(paths[1])});
    EXPECT_EQ(shownText("pdfReadyTitle"), QString("Ready to merge 2 PDFs"));
    EXPECT_TRUE(bar()->runButton()->isEnabled());
    SectionHeader* header = screen()->setupPanel()->fileSection()->header();
    EXPECT_EQ(header->titleLabel()->text(), QString("2 PDFs"));
    EXPECT_EQ(header->subtitleLabel()->text(), QString("Drag the handles to set the merge order."));
    // The second drop adds to the list and goes to its end; it does not replace the first file.
    EXPECT_EQ(cardNames(), QStringList({"a.pdf", "b.pdf"}));
    for (MergeFileCard* card : screen()->findChild<ReorderableFileList*>()->cards()) {
        EXPECT_TRUE(card->handle()->isVisible());
        EXPECT_EQ(card->findChild<QToolButton*>("removeFile")->toolTip(), QString("Remove"));
    }
    // The notice counts the latest drop alone, so it says 1 although the list now holds two files.
    EXPECT_EQ(visible<SkippedFilesBanner>("pdfNotice")->message(), QString("1 PDF added."));
}

TEST_F(PdfToolsScreenTest, DraggingAHandleMovesTheFileToWhereItIsDropped) {
    openTools();
    tools().addPaths(pdfs({"a.pdf", "b.pdf", "c.pdf"}));
    QCoreApplication::processEvents();
    auto* list = screen()->findChild<ReorderableFileList*>();
    // A copy of the list in its starting order, so cards[0] stays the card of a.pdf after the list
    // has been rearranged.
    const std::vector<MergeFileCard*> cards = list->cards();
    ASSERT_EQ(cards.size(), 3u);
    // The middle of each place, on the screen, taken before anything moves.
    std::vector<QPoint> places;
    for (MergeFileCard* card : cards) {
        places.push_back(
            list->mapToGlobal(QPoint(list->width() / 2, card->geometry().center().y())));
    }
    DragHandle* handle = cards[0]->handle();
    // The handle travels with its card, so a fixed local point would drift during the drag.
    // Converting from the screen position at each call aims at the right place wherever the handle
    // is by then.
    const auto at = [&](int place) { return handle->mapFromGlobal(places[place]); };

    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    EXPECT_TRUE(list->isDragging());
    QTest::mouseMove(handle, at(1));
    QCoreApplication::processEvents();
    // The others make room while the file is carried; the order itself waits for the drop.
    EXPECT_EQ(listedNames(), QStringList({"a.pdf", "b.pdf", "c.pdf"}));
    // QRect::bottom() is top + height - 1, so a distance of 9 means a gap of 8 pixels. It shows
    // b.pdf in the first place with the carried card right below it.
    EXPECT_EQ(cards[0]->geometry().top(), cards[1]->geometry().bottom() + 9);
    QTest::mouseMove(handle, at(2));
    // Taking a.pdf from the first place to the third moves the other two up by one, which gives b,
    // c, a.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(2));
    EXPECT_FALSE(list->isDragging());
    EXPECT_EQ(listedNames(), QStringList({"b.pdf", "c.pdf", "a.pdf"}));
    // The state and the cards must agree after the drop.
    EXPECT_EQ(cardNames(), QStringList({"b.pdf", "c.pdf", "a.pdf"}));

    // Dropped back where it was picked up: nothing moves.
    DragHandle* first = list->cards()[0]->handle();
    // The card is fetched anew because a different file is first by now. Press and release share
    // one point, so the order must stay.
    QTest::mousePress(first, Qt::LeftButton, {}, first->rect().center());
    QTest::mouseRelease(first, Qt::LeftButton, {}, first->rect().center());
    EXPECT_EQ(listedNames(), QStringList({"b.pdf", "c.pdf", "a.pdf"}));
}

TEST_F(PdfToolsScreenTest, AltArrowsMoveTheFocusedFileAndKeepTheFocusOnIt) {
    openTools();
    tools().addPaths(pdfs({"a.pdf", "b.pdf", "c.pdf"}));
    QCoreApplication::processEvents();
    auto* list = screen()->findChild<ReorderableFileList*>();
    // The pointer is kept through all the moves below. The card belongs to c.pdf and not to the
    // third place, so it must travel with its file.
    MergeFileCard* last = list->cards()[2];
    last->setFocus();
    // Focus may arrive only once the window is active, and the keys are meant for the focused
    // card.
    ASSERT_TRUE(processEventsUntil([&] { return last->hasFocus(); }, 5000));

    QTest::keyClick(last, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(listedNames(), QStringList({"a.pdf", "c.pdf", "b.pdf"}));
    QTest::keyClick(last, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(listedNames(), QStringList({"c.pdf", "a.pdf", "b.pdf"}));
    // Already at the top.
    QTest::keyClick(last, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(listedNames(), QStringList({"c.pdf", "a.pdf", "b.pdf"}));
    EXPECT_EQ(cardNames(), QStringList({"c.pdf", "a.pdf", "b.pdf"}));
    // The focus has to stay on this very card, or repeated key presses would start to move another
    // file.
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), last);

    QTest::keyClick(last, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(listedNames(), QStringList({"a.pdf", "c.pdf", "b.pdf"}));
    EXPECT_EQ(QApplication::focusWidget(), last);
    // A plain arrow does not move it.
    QTest::keyClick(last, Qt::Key_Down);
    EXPECT_EQ(listedNames(), QStringList({"a.pdf", "c.pdf", "b.pdf"}));
}

TEST_F(PdfToolsScreenTest, SplitKeepsTheFirstFileAndReadsItsPageCount) {
    openTools();
    QStringList paths = pdfs({"ten.pdf"}, 10);
    // The ten-page file is put first because splitting keeps only the first one; b.pdf and c.pdf
    // show that the rest are dropped.
    paths += pdfs({"b.pdf", "c.pdf"});
    tools().addPaths(paths);
    choose(PdfToolKind::split);
    EXPECT_EQ(listedNames(), QStringList({"ten.pdf"}));
    // The count is read off the UI thread: until it arrives the summary waits.
    // Read without turning the event loop, which would deliver the count.
    EXPECT_EQ(summary()->text(), QString("Reading the document…"));
    EXPECT_EQ(find<QLabel>("splitHeader")->text(), QString("ten.pdf"));
    waitForPageCount();
    EXPECT_EQ(shownText("splitHeader"), QString("ten.pdf · 10 pages"));
    // Each of the ten pages becomes a file of its own.
    EXPECT_EQ(summary()->text(), QString("This will create 10 files."));
}

// `mode` is the end of the button's object name, and `error` tells whether the summary is a
// complaint or a plain count.
struct SplitCase {
    const char* mode;
    const char* typed;  // into the mode's field, when it has one
    const char* summary;
    bool error;
};

TEST_F(PdfToolsScreenTest, SplitSummaryFollowsTheTypedChoice) {
    // The document has ten pages. Chunks of 3 give 3 + 3 + 3 + 1, so 4 files, and chunks of 20 put
    // everything in one. "1-3, 8-" is two ranges, the second open and running to page 10. Pages 11
    // and 12 do not exist, so that row is the error.
    const SplitCase table[] = {
        {"everyPage", "", "This will create 10 files.", false},
        {"chunk", "3", "This will create 4 files.", false},
        {"chunk", "20", "This will create 1 file.", false},
        {"ranges", "1-3, 8-", "This will create 2 files.", false},
        {"ranges", "11-12", "Those ranges do not match any pages in this document.", true},
    };
    openTools();
    choose(PdfToolKind::split);
    tools().addPaths(pdfs({"ten.pdf"}, 10));
    // The counts in the table depend on the number of pages; before it is known the summary would
    // still say that it is reading.
    waitForPageCount();
    for (const SplitCase& row : table) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.typed);
        QTest::mouseClick(find<QPushButton>(QStringLiteral("splitMode-") + row.mode),
                          Qt::LeftButton);
        // Splitting at every page has nothing to type, so its name stays empty and the typing is
        // skipped.
        const QString fieldName = QString::fromUtf8(row.mode) == "chunk"    ? "pdf-split-chunk"
                                  : QString::fromUtf8(row.mode) == "ranges" ? "pdf-split-ranges"
                                                                            : QString();
        if (!fieldName.isEmpty()) {
            QLineEdit* field = visible<QLineEdit>(fieldName);
            ASSERT_NE(field, nullptr);
            field->selectAll();
            // The field still holds the value of an earlier row or its default; clearing it first
            // makes the typed text the whole content.
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QString::fromUtf8(row.typed));
            EXPECT_EQ(field->text(), QString::fromUtf8(row.typed));
        }
        EXPECT_EQ(summary()->text(), QString::fromUtf8(row.summary));
        EXPECT_EQ(summary()->isError(), row.error);
        // In the error colour once the window's theme has settled (it fades in at start).
        QLabel* text = summary()->findChild<QLabel*>("splitSummaryText");
        const auto inErrorColour = [&] {
            return text->palette().color(text->foregroundRole()).rgb() ==
                   AppTheme::color(ColorRole::error).rgb();
        };
        // A row with an error gets three seconds to reach the colour. The others get no waiting
        // time, and the result must be false for them. Comparing rgb() leaves the alpha out.
        EXPECT_EQ(processEventsUntil(inErrorColour, row.error ? 3000 : 0), row.error);
    }
}

TEST_F(PdfToolsScreenTest, TwentyPagesPerFileOfTenPutsTheSliderAtItsEnd) {
    openTools();
    choose(PdfToolKind::split);
    tools().addPaths(pdfs({"ten.pdf"}, 10));
    waitForPageCount();
    QTest::mouseClick(find<QPushButton>("splitMode-chunk"), Qt::LeftButton);
    QLineEdit* field = visible<QLineEdit>("pdf-split-chunk");
    field->selectAll();
    QTest::keyClicks(field, "20");
    // Twenty is more than the ten pages, yet the typed number is kept as it is and not cut down to
    // the length of the document.
    EXPECT_EQ(state().splitSpec.chunkSize, 20);
    EXPECT_EQ(summary()->text(), QString("This will create 1 file."));
    auto* slider = find<DiscreteSlider>("chunkSizeSlider");
    // The slider shows the large value as its last position, while the label beside it still gives
    // the typed 20.
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(shownText("chunkSizeValue"), QString("20"));

    // The slider moves by whole pages and the field follows it.
    slider->setFocus();
    // Home goes to the smallest chunk, 1, and one step right makes it 2. Ten pages in twos give
    // the 5 files checked below.
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(state().splitSpec.chunkSize, 1);
    EXPECT_EQ(field->text(), QString("1"));
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(state().splitSpec.chunkSize, 2);
    EXPECT_EQ(summary()->text(), QString("This will create 5 files."));
}

TEST_F(PdfToolsScreenTest, UnreadablePageCountKeepsWaiting) {
    openTools();
    choose(PdfToolKind::split);
    const QString broken = folder.filePath("broken.pdf");
    // A PNG under a PDF name: it is accepted into the list, and only reading its pages finds
    // nothing to count.
    PdfFixtures::writeBadPdf(PdfFixtures::BadPdf::pngRenamed, broken);
    tools().addPaths({broken});
    ASSERT_EQ(listedNames(), QStringList({"broken.pdf"}));
    waitForPageCount();
    // Both levels are spelled out because they mean different things: the outer optional is set,
    // as the file was looked at, and the inner one is empty, as there is no count. Plain empty
    // braces would mean that it had not been looked at.
    EXPECT_EQ(registry->pdfPageCounts().pageCount(broken),
              std::optional<std::optional<int>>(std::optional<int>()));
    EXPECT_EQ(summary()->text(), QString("Reading the document…"));
    // Without a count the header shows the name alone, with no page part after it.
    EXPECT_EQ(shownText("splitHeader"), QString("broken.pdf"));
}

TEST_F(PdfToolsScreenTest, CompressLevelsAreARadioList) {
    openTools();
    choose(PdfToolKind::compress);
    tools().addPaths(pdfs({"a.pdf"}));
    QCoreApplication::processEvents();
    QStringList titles;
    // Goes through the full list of levels, so a new level without a row of its own fails here.
    // The rows are expected in the order of that list.
    for (const PdfCompressionLevel level : allPdfCompressionLevels) {
        auto* row = visible<RadioRow>(QStringLiteral("level-") + name(level));
        ASSERT_NE(row, nullptr);
        titles.append(row->title());
        EXPECT_EQ(row->subtitle(), description(level));
        // The ebook level is the one selected at the start, and no other row may be checked along
        // with it.
        EXPECT_EQ(row->isChecked(), level == PdfCompressionLevel::ebook);
    }
    EXPECT_EQ(titles, QStringList({"Smallest", "Balanced", "Highest quality", "Lossless"}));
    QTest::mouseClick(find<RadioRow>("level-lossless"), Qt::LeftButton);
    EXPECT_EQ(state().compressionLevel, PdfCompressionLevel::lossless);
    EXPECT_TRUE(find<RadioRow>("level-lossless")->isChecked());
    // Choosing one level has to release the other, as in any radio group.
    EXPECT_FALSE(find<RadioRow>("level-ebook")->isChecked());
}

// `outputs` and `outputBytes` describe a made-up run, and the three texts are what the panel and
// the bar must make of it.
struct ResultCase {
    PdfToolKind kind;
    int outputs;
    qint64 outputBytes;
    const char* headline;
    const char* sizeLine;
    const char* save;
};

TEST_F(PdfToolsScreenTest, ResultPanelNamesWhatTheRunMade) {
    // Inputs of 2 000 + 3 000 bytes.
    const ResultCase table[] = {
        {PdfToolKind::merge, 1, 4'900, "Merged into one PDF", "4.8 KB · 1 file", "Save a copy"},
        {PdfToolKind::split, 3, 5'200, "Split into 3 files", "5.1 KB · 3 files", "Save all…"},
        {PdfToolKind::compress, 2, 2'952, "Compressed by 2.0 KB", "2.9 KB · 2 files", "Save all…"},
        {PdfToolKind::compress, 1, 5'000, "Compression finished", "4.9 KB · 1 file", "Save a copy"},
        {PdfToolKind::compress, 1, 7'000, "Compression finished", "6.8 KB · 1 file", "Save a copy"},
    };
    openTools();
    // At 70 characters this path is longer than the 58 the panel is expected to show, so the
    // shortening in the middle really takes place.
    const QString folderPath = QStringLiteral(
        "/home/someone/Documents/Ferrowick/outputs/of/"
        "a/rather/long/folder/name");
    for (const ResultCase& row : table) {
        SCOPED_TRACE(row.headline);
        // This local hides the fixture's state() within the loop. It is handed straight to the
        // widgets, so no tool runs and the notifier is left alone.
        PdfToolsState state;
        state.kind = row.kind;
        state.status = PdfToolStatus::finished;
        // The input files are really written with these sizes, since FileInfo is built from a
        // path. Their sum is what the saving is measured against.
        state.files = {*FileInfo::tryFromPath(file("one.pdf", 2'000)),
                       *FileInfo::tryFromPath(file("two.pdf", 3'000))};
        for (int i = 1; i <= row.outputs; ++i) {
            state.outputPaths.append(QStringLiteral("%1/out %2.pdf").arg(folderPath).arg(i));
        }
        state.outputBytes = row.outputBytes;
        // The panel and the bar are shown the state separately, so both calls are needed before
        // the texts are compared.
        screen()->resultPanel()->showState(state);
        bar()->showState(state);
        EXPECT_EQ(screen()->resultPanel()->headline(), QString::fromUtf8(row.headline));
        EXPECT_EQ(screen()->resultPanel()->sizeLine(), QString::fromUtf8(row.sizeLine));
        EXPECT_EQ(bar()->saveButton()->text(), QString::fromUtf8(row.save));
        const QString shortened = Helpers::truncateMiddle(folderPath, 58);
        // A single output shows just the shortened folder; with several, their number is added
        // after it.
        EXPECT_EQ(screen()->resultPanel()->destination(),
                  row.outputs == 1
                      ? shortened
                      : shortened + QStringLiteral("  ·  all %1 files").arg(row.outputs));
    }
}

TEST_F(PdfToolsScreenTest, LeavingDuringARunAsksFirst) {
    openTools();
    choose(PdfToolKind::split);
    // Every page of a long document: a run that lasts long enough to be left.
    QStringList texts;
    for (int page = 1; page <= 3000; ++page) {
        texts.append(QStringLiteral("Page %1").arg(page));
    }
    const QString longPdf = folder.filePath("long.pdf");
    PdfFixtures::writeTextPdf(longPdf, texts);
    tools().addPaths({longPdf});
    // The status must be running as soon as the click returns, because the next steps depend on
    // leaving in the middle of a run.
    QTest::mouseClick(bar()->runButton(), Qt::LeftButton);
    ASSERT_EQ(state().status, PdfToolStatus::running);
    EXPECT_TRUE(isShown("pdfRunningPanel"));
    EXPECT_TRUE(isShown("pdfCancel"));
    // The tool cannot be changed while a run is going on.
    EXPECT_FALSE(find<QWidget>("pdfToolSegments")->isEnabled());

    // Escape, then "Keep going": the run goes on and the screen stays.
    QTest::keyClick(&app->window(), Qt::Key_Escape);
    auto* dialog = qobject_cast<ConfirmDialog*>(waitForModal());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("confirmTitle")->text(), QString("Stop and leave?"));
    EXPECT_EQ(dialog->findChild<QLabel*>("confirmText")->text(),
              QString("The current operation will be cancelled. Files already produced are kept."));
    EXPECT_EQ(dialog->noButton()->text(), QString("Keep going"));
    EXPECT_EQ(dialog->yesButton()->text(), QString("Leave"));
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    // The run has to outlast the first question, which is what the 3000 pages are for; otherwise
    // the second attempt to leave would have nothing to ask about.
    EXPECT_EQ(state().status, PdfToolStatus::running);
    EXPECT_FALSE(state().cancelling);
    EXPECT_NE(screen(), nullptr);

    // The title bar's back arrow, then "Leave": cancelled, reset and gone.
    QTest::mouseClick(visible<QToolButton>("backButton"), Qt::LeftButton);
    // A new question is asked on the second attempt, so the dialog is fetched again and the
    // earlier pointer is not reused.
    dialog = qobject_cast<ConfirmDialog*>(waitForModal());
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    // Leaving is not immediate: the cancelled run has to end first, so the test waits for the home
    // screen before it looks at the state.
    EXPECT_TRUE(processEventsUntil([&] { return isShown("homeScreen"); }, 5000));
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(state().status, PdfToolStatus::idle);
    EXPECT_TRUE(state().files.empty());
    // The reset clears the files and the status but keeps the tool that was in use.
    EXPECT_EQ(state().kind, PdfToolKind::split);
}

TEST_F(PdfToolsScreenTest, LeavingWhenIdleStartsTheNextVisitAfreshWithTheSameTool) {
    openTools();
    choose(PdfToolKind::compress);
    tools().addPaths(pdfs({"a.pdf"}));
    QTest::mouseClick(visible<QToolButton>("backButton"), Qt::LeftButton);
    // With no run going on, the back arrow leads straight home without a question, even though a
    // file is in the list.
    EXPECT_TRUE(processEventsUntil([&] { return isShown("homeScreen"); }, 5000));
    EXPECT_TRUE(state().files.empty());
    // The second visit goes through the card again, so the checks below look at what a returning
    // user sees: the same tool, its description and an empty list.
    QTest::mouseClick(find<QWidget>("pdfToolsCard"), Qt::LeftButton);
    ASSERT_NE(visible<PdfToolsScreen>("pdfToolsScreen"), nullptr);
    EXPECT_TRUE(find<QPushButton>("tool-compress")->isChecked());
    EXPECT_EQ(shownText("pdfToolDescription"),
              QString("Shrink a PDF by downsampling the images inside it."));
    EXPECT_TRUE(isShown("pdfDropZone"));
    EXPECT_FALSE(isShown("pdfFileSection"));
}

}  // namespace
