/*
 * Drives the home page through the app's window, from collecting files to starting a batch. Files
 * reach the draft by several routes: direct calls, drops, the file dialog, a second launch and
 * startup paths. The page's widgets follow the draft, so the tests change one side and read the
 * other. Converting hands the draft to the queue and puts the conversion page on top of home,
 * where a navigation depth of 1 means that home is alone. Each test calls start() before it
 * touches the draft, the window or the registry.
 */
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ui/screens/action_bar.h"
#include "ui/screens/conversion_placeholder_screen.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/drop_zone.h"
#include "ui/widgets/file_drop_area.h"
#include "ui/widgets/file_list_view.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/skipped_files_banner.h"
#include "ui/window_fixture.h"

namespace {

using HomeScreenTest = WindowTest;

TEST_F(HomeScreenTest, AnEmptyDraftShowsOnlyTheDropZoneAndThePdfTools) {
    start();
    EXPECT_EQ(visible<DropZone>("dropZone")->title(), QString("Select files"));
    EXPECT_EQ(visible<DropZone>("dropZone")->subtitle(),
              QString("Drag files here, or tap to browse"));
    // The PDF tools are offered before any file is chosen, while the list, the output section and
    // the action bar wait for a first file.
    EXPECT_TRUE(isShown("pdfToolsCard"));
    EXPECT_FALSE(isShown("fileList"));
    EXPECT_FALSE(isShown("outputSection"));
    EXPECT_FALSE(isShown("actionBar"));
    EXPECT_EQ(find<QToolButton>("historyButton")->toolTip(), QString("History"));
    EXPECT_EQ(find<QToolButton>("settingsButton")->accessibleName(), QString("Settings"));
}

// One draft and all that the action bar and the drop zone must say about it. Each name becomes a
// file of bytesEach bytes, so the total in the summary is the number of names times that size.
struct BarCase {
    const char* title;
    QStringList names;
    qint64 bytesEach;
    // Left empty, no format is set on the draft, and the convert button must then be disabled and
    // ask for one.
    std::optional<QString> format;
    QString summary;
    QString headline;
    QString button;
    bool enabled;
    bool pdfTools;
    QString zoneSubtitle;
};

void PrintTo(const BarCase& row, std::ostream* out) {
    *out << row.title;
}

class ActionBarRows : public WindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ActionBarRows, SayWhatWillHappen) {
    start();
    const BarCase& row = GetParam();
    QStringList paths;
    for (const QString& name : row.names) {
        paths.append(file(name, row.bytesEach));
    }
    draft().addPaths(paths);
    if (row.format) {
        draft().setFormat(*row.format);
    }
    auto* bar = visible<ActionBar>("actionBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->summaryLabel()->text(), row.summary);
    EXPECT_EQ(bar->headlineLabel()->text(), row.headline);
    EXPECT_EQ(bar->convertButton()->text(), row.button);
    EXPECT_EQ(bar->convertButton()->isEnabled(), row.enabled);
    EXPECT_EQ(isShown("pdfToolsCard"), row.pdfTools);
    EXPECT_EQ(visible<DropZone>("dropZone")->subtitle(), row.zoneSubtitle);
    EXPECT_EQ(visible<DropZone>("dropZone")->title(), QString("Add more files"));
}

// Sizes are in steps of 1024: 2 x 1000 bytes is 1.95, shown as "2.0 KB", and 2621440 bytes is
// exactly 2.5 MB. A single file is summed up by its type, several by their count, and the drop
// zone's wording changes with it. The PDF tools stay for images and go away for audio.
INSTANTIATE_TEST_SUITE_P(Drafts, ActionBarRows,
                         ::testing::Values(BarCase{"two images without a format",
                                                   {"a.jpg", "b.jpg"},
                                                   1000,
                                                   {},
                                                   "2 files · 2.0 KB",
                                                   "Choose a format",
                                                   "Pick a format",
                                                   false,
                                                   true,
                                                   "Tap to add more files"},
                                           BarCase{"one png to jpg",
                                                   {"photo.png"},
                                                   2621440,
                                                   QString("jpg"),
                                                   "PNG · 2.5 MB",
                                                   "Convert to JPG",
                                                   "Convert",
                                                   true,
                                                   true,
                                                   "Tap to add another file"},
                                           BarCase{"audio shows no pdf tools",
                                                   {"a.mp3", "b.wav"},
                                                   2048,
                                                   QString("flac"),
                                                   "2 files · 4.0 KB",
                                                   "Convert to FLAC",
                                                   "Convert",
                                                   true,
                                                   false,
                                                   "Tap to add more files"}));

TEST_F(HomeScreenTest, TheFileListFollowsTheDraft) {
    start();
    // The pattern is numbered from 1 and each file holds one byte, hence "3 B in total".
    draft().addPaths(files("photo-%1.jpg", 3));
    auto* header = visible<SectionHeader>("fileHeader");
    EXPECT_EQ(header->titleLabel()->text(), QString("3 files"));
    EXPECT_EQ(header->subtitleLabel()->text(), QString("3 B in total"));
    auto* list = visible<FileListView>("fileList");
    ASSERT_EQ(list->model()->rowCount(), 3);

    // The close button of the second card removes that file.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeButtonRect(1).center());
    ASSERT_EQ(draft().state().files.size(), 2u);
    EXPECT_EQ(draft().state().files[1].name, QString("photo-3.jpg"));
    EXPECT_EQ(header->titleLabel()->text(), QString("2 files"));

    QTest::mouseClick(find<QPushButton>("clearFiles"), Qt::LeftButton);
    EXPECT_FALSE(draft().state().hasFiles());
    EXPECT_FALSE(isShown("actionBar"));
}

TEST_F(HomeScreenTest, TheNoticeBannerShowsAndDismissesTheDraftsNotice) {
    start();
    // Three files with three outcomes: a.jpg is taken, archive.zip is not a supported type, and
    // b.mp3 is supported but differs in kind from a.jpg. The notice counts the two refusals
    // separately.
    draft().addPaths({file("a.jpg"), file("b.mp3"), file("archive.zip")});
    auto* banner = visible<SkippedFilesBanner>("noticeBanner");
    EXPECT_EQ(banner->message(),
              QString("1 file dropped. 1 unsupported file ignored. 1 file ignored: a batch can "
                      "only contain one type of file."));
    QTest::mouseClick(find<QToolButton>("dismissNotice"), Qt::LeftButton);
    // Dismissing clears the notice in the draft itself and does not just hide the banner.
    EXPECT_EQ(draft().state().notice, std::nullopt);
    EXPECT_FALSE(isShown("noticeBanner"));
}

TEST_F(HomeScreenTest, DropsTakeLocalFilesOnlyAndOnlyWhileHomeIsOnTop) {
    start();
    auto* area = find<FileDropArea>("fileDropArea");
    // Neither a web address nor a local path made of blanks counts as a file, so the draft stays
    // empty.
    dropOn(area, {QUrl("https://example.org/photo.jpg"), QUrl::fromLocalFile("   ")});
    EXPECT_FALSE(draft().state().hasFiles());

    const QString photo = file("photo.jpg");
    // In a mixed drop the remote address is skipped and the local file is still taken.
    dropOn(area, {QUrl("https://example.org/other.jpg"), QUrl::fromLocalFile(photo)});
    ASSERT_EQ(draft().state().files.size(), 1u);
    EXPECT_EQ(draft().state().files[0].path, photo);

    // Another page on top: the home page ignores drags.
    app->window().navigation().push(new QWidget);
    dropOn(area, {QUrl::fromLocalFile(file("second.jpg"))});
    EXPECT_EQ(draft().state().files.size(), 1u);
    // Escape takes the covering page off again, which brings the depth back to 1.
    QTest::keyClick(&app->window(), Qt::Key_Escape);
    EXPECT_EQ(app->window().navigation().depth(), 1);
    // The same file is accepted this time, which shows that the covering page, and not the file,
    // was the reason for the refusal.
    dropOn(area, {QUrl::fromLocalFile(file("second.jpg"))});
    EXPECT_EQ(draft().state().files.size(), 2u);
}

TEST_F(HomeScreenTest, TheDragHighlightCoversThePageWhileFilesHover) {
    start();
    auto* area = find<FileDropArea>("fileDropArea");
    // The drag event keeps only a pointer to this data, so it has to outlive the event.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file("a.png"))});
    QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, {});
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and its effect can be checked on the next line.
    QApplication::sendEvent(area, &enter);
    EXPECT_TRUE(isShown("dropHighlight"));
    EXPECT_EQ(visible<DropZone>("dropZone")->subtitle(), QString("Drop to add them to the list"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(area, &leave);
    EXPECT_FALSE(isShown("dropHighlight"));
    // Hovering and leaving again must not add the file; only a drop does.
    EXPECT_FALSE(draft().state().hasFiles());
}

TEST_F(HomeScreenTest, KeyboardOpensTheFileDialogAndStartsTheBatch) {
    start();
    // Set before the shortcut is pressed, since the choice is needed as soon as Ctrl+O asks for
    // files.
    dialogs->nextFiles = QStringList{file("a.wav")};
    QTest::keyClick(&app->window(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(draft().state().files.size(), 1u);
    // The notice depends on the route: files from the dialog are "selected", while those from a
    // drop are "dropped".
    EXPECT_EQ(draft().state().notice, QString("1 file selected."));

    draft().setFormat("mp3");
    QTest::keyClick(&app->window(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return isShown("conversionScreen"); }));
    // Waited for in stages, because the page repaints some time after the queue changes. The queue
    // can already be finished while the headline still shows an earlier state.
    ASSERT_TRUE(processEventsUntil(
        [&] { return registry->queue().state().status == QueueStatus::finished; }));
    ASSERT_TRUE(processEventsUntil([&] { return shownText("batchHeadline") == "All 1 converted"; }))
        << shownText("batchHeadline").toStdString();
    QTest::mouseClick(visible<QPushButton>("doneBatch"), Qt::LeftButton);
    EXPECT_EQ(app->window().navigation().depth(), 1);
    // Starting a batch leaves the draft as it was.
    EXPECT_EQ(draft().state().outputFormatId, QString("mp3"));
    EXPECT_EQ(draft().state().files.size(), 1u);
}

// One batch size with the setting on or off, and whether a question is expected.
struct BatchCase {
    const char* title;
    int files;
    bool confirmSetting;
    bool asks;
};

void PrintTo(const BatchCase& row, std::ostream* out) {
    *out << row.title;
}

class LargeBatches : public WindowTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(LargeBatches, AskOnlyFromSixFilesWhenTheSettingSaysSo) {
    start();
    registry->settings().setConfirmLargeBatches(GetParam().confirmSetting);
    draft().addPaths(files("clip-%1.wav", GetParam().files));
    draft().setFormat("mp3");
    QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
    if (GetParam().asks) {
        auto* dialog = qobject_cast<ConfirmDialog*>(waitForModal());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("confirmTitle")->text(),
                  QString("Convert %1 files?").arg(GetParam().files));
        // arg() replaces every %1 in the text, so one number serves for both places. That works
        // because each test file holds a single byte: six files are also "about 6 B of input".
        EXPECT_EQ(dialog->findChild<QLabel*>("confirmText")->text(),
                  QString("This creates %1 MP3 files from about %1 B of input.\n\nYou can cancel "
                          "at any point while it runs.")
                      .arg(GetParam().files));
        EXPECT_EQ(dialog->noButton()->text(), QString("Not yet"));
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
        processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
        // Declining changes nothing: the queue has not started, no page was pushed, and the draft
        // is still there for the next click on Convert.
        EXPECT_EQ(registry->queue().state().status, QueueStatus::idle);
        EXPECT_EQ(app->window().navigation().depth(), 1);

        QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
        dialog = qobject_cast<ConfirmDialog*>(waitForModal());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);  // dismissing answers no
        processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_EQ(registry->queue().state().status, QueueStatus::idle);

        QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
        dialog = qobject_cast<ConfirmDialog*>(waitForModal());
        ASSERT_NE(dialog, nullptr);
        // Only this third round starts the batch, after one refusal by button and one by Escape.
        // From here on both branches expect the same result.
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    } else {
        // No dialog is up right after the click, so the batch goes ahead without asking.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    ASSERT_TRUE(processEventsUntil([&] { return isShown("conversionScreen"); }));
    EXPECT_EQ(registry->queue().state().total(), GetParam().files);
}

// Five and six sit on either side of the limit while the setting is on. Fifty shows that with the
// setting off, size alone does not bring up the question.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeBatches,
                         ::testing::Values(BatchCase{"five never ask", 5, true, false},
                                           BatchCase{"six ask", 6, true, true},
                                           BatchCase{"fifty start at once without the setting", 50,
                                                     false, false}));

// Files already in the draft, files sent by a second launch, and the message that must follow. The
// existing ones must not be counted in that message.
struct DeliveryCase {
    const char* title;
    QStringList existing;
    QStringList forwarded;
    QString snack;  // empty: none
};

void PrintTo(const DeliveryCase& row, std::ostream* out) {
    *out << row.title;
}

class ForwardedLaunches : public WindowTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(ForwardedLaunches, ArriveThroughTheSpoolWithAMessage) {
    start();
    QStringList existing;
    for (const QString& name : GetParam().existing) {
        existing.append(file(name));
    }
    draft().addPaths(existing);
    QStringList forwarded;
    for (const QString& name : GetParam().forwarded) {
        forwarded.append(file(name));
    }
    // A second launch: another service on the same spool while this one holds the lock.
    ASSERT_FALSE(launch->forwardToRunningInstance({}));
    // It has to be given the same spool path as the running app's own service; that shared folder
    // is the link between the two.
    LaunchService second(folder.filePath("spool"));
    ASSERT_TRUE(second.forwardToRunningInstance(forwarded));
    // Called directly, so the test does not have to wait for the app to pick up the delivery by
    // itself. It must come after the forwarding, or there would be nothing to collect.
    app->drainForwarded();
    EXPECT_EQ(snack(), GetParam().snack);
    // The spool file is gone once it has been read, so the same delivery cannot be added a second
    // time.
    EXPECT_FALSE(QFile::exists(*launch->spoolPath()));
}

// The ignored part is left out when its count is zero, and a delivery that adds nothing gives no
// message at all. With two images in the draft and three more arriving, the text says 3 and not 5.
INSTANTIATE_TEST_SUITE_P(Spool, ForwardedLaunches,
                         ::testing::Values(DeliveryCase{"one added one ignored",
                                                        {},
                                                        {"a.png", "notes.zip"},
                                                        "1 file added · 1 ignored"},
                                           DeliveryCase{"only unsupported", {}, {"notes.zip"}, ""},
                                           DeliveryCase{"three more images",
                                                        {"a.png", "b.png"},
                                                        {"c.png", "d.jpg", "e.webp"},
                                                        "3 files added"}));

TEST_F(HomeScreenTest, StartupPathsArriveAfterTheFirstFrame) {
    start({file("start.jpg"), file("notes.zip")});
    // The paths given to start() are not in the draft right away, so the test runs the event loop
    // until they arrive.
    ASSERT_TRUE(processEventsUntil([&] { return draft().state().hasFiles(); }));
    EXPECT_EQ(draft().state().files.size(), 1u);
    // The same wording as for files forwarded by a second launch, while the draft's own notice
    // describes them as a drop.
    EXPECT_EQ(snack(), QString("1 file added · 1 ignored"));
    EXPECT_EQ(draft().state().notice, QString("1 file dropped. 1 unsupported file ignored."));
}

TEST_F(HomeScreenTest, ProgressRepaintsAreCoalesced) {
    start();
    draft().addPaths({file("a.wav")});
    draft().setFormat("mp3");
    QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
    auto* page = visible<ConversionPlaceholderScreen>("conversionScreen");
    ASSERT_NE(page, nullptr);
    // The batch has to be over first, so that its own progress reports do not mix with the burst
    // made by hand below.
    processEventsUntil([&] { return registry->queue().state().status == QueueStatus::finished; });
    // The page has already repainted during the batch, so only the difference from this count says
    // something about the burst.
    const int before = page->refreshCount();
    // A burst of reports within one frame becomes one repaint.
    for (int i = 0; i < 500; ++i) {
        // The loop never returns to the event loop, so all 500 signals are in before a delayed
        // repaint can run.
        Q_EMIT registry->queue().changed();
    }
    ASSERT_TRUE(processEventsUntil([&] { return page->refreshCount() > before; }));
    EXPECT_EQ(page->refreshCount() - before, 1);
    // No second repaint may be left waiting, or the count above would be 1 only because it was
    // read too early.
    EXPECT_FALSE(page->hasPendingRefresh());
}

}  // namespace
