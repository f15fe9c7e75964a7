/*
 * Drives the image editor in a running window: a test starts the app, puts pictures in the draft,
 * opens the editor from the output section and works its buttons, fields and crop overlay, found
 * by object name. Edits gather in the editor's working copy, and the four crop fields show its
 * crop as whole percentages. The draft's options take the edits on Apply and keep their old values
 * on Cancel. Call start() before openEditor(), because the helpers act on the live window and its
 * draft.
 */
#include "ui/screens/image_editor/image_editor_screen.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "models/image_options.h"
#include "support/image_fixtures.h"
#include "ui/screens/image_editor/editor_preview_box.h"
#include "ui/screens/output_section.h"
#include "ui/widgets/crop_overlay.h"
#include "ui/widgets/form_controls.h"
#include "ui/window_fixture.h"

namespace {

class ImageEditorTest : public WindowTest {
protected:
    // Pictures of 400 × 300 (the shape of a 4000 × 3000 photo), made by libvips.
    QStringList pictures(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            paths.append(ImageFixtures::saveWithVips(
                ImageFixtures::photo(400, 300), folder.filePath(QStringLiteral("p%1.jpg").arg(i))));
        }
        return paths;
    }

    // Opens the editor from the image panel's button, as people do, and waits for the
    // picture's shape.
    ImageEditorScreen* openEditor(int files = 1) {
        // The window gets a fixed size first, because the overlay test measures the crop box in
        // pixels and needs it more than 100 wide.
        app->window().resize(1000, 900);
        // With `files` at 0 nothing is added, and the editor opens on the pictures the draft
        // already holds; a test uses this to open it a second time.
        draft().addPaths(pictures(files));
        draft().setFormat("png");
        auto* section = find<OutputSection>("outputSection");
        section->setExpanded(true);
        auto* button = visible<QPushButton>("openEditor");
        if (button == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // The page on top: an editor closed before may still await its deletion.
        auto* editor = qobject_cast<ImageEditorScreen*>(app->window().navigation().top());
        if (editor == nullptr) {
            // ASSERT_ macros need a function that returns void, so this helper records the failure
            // itself and returns null. Callers must check the pointer before using it.
            ADD_FAILURE() << "the editor did not open";
            return nullptr;
        }
        EXPECT_TRUE(processEventsUntil([&] { return editor->previewBox()->isVisible(); }));
        // Checks on the aspect and on the overlay's size depend on the picture, so a visible box
        // alone is not enough.
        EXPECT_TRUE(processEventsUntil([&] { return editor->previewBox()->hasPicture(); }));
        return editor;
    }

    QStringList fields() const {
        QStringList texts;
        // The order is left, top, width, height, and the expected lists rely on it. An uncropped
        // picture reads 0, 0, 100, 100.
        for (const char* name : {"cropLeft", "cropTop", "cropWidth", "cropHeight"}) {
            texts.append(find<QLineEdit>(name)->text());
        }
        return texts;
    }

    void click(const QString& name) {
        auto* button = visible<QAbstractButton>(name);
        // A failed assertion here returns from this helper only; the calling test carries on with
        // its next line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void drag(QWidget* target, QPoint from, QPoint to) {
        // The events go straight to the widget and are handled before sendEvent returns. That also
        // lets a drag end outside the widget, at x = -400 for instance.
        QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // Two steps, as a real pointer sends many.
        const QPoint middle = (from + to) / 2;
        for (const QPoint& at : {middle, to}) {
            // No button changes during a move, so the changed button is NoButton while the held
            // buttons still include the left one. The release is the reverse: left changes and
            // nothing stays held.
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    // Returns a reference into the draft's current state and requires that the options are image
    // options. Copy the result to compare it with a later state.
    const ImageOptions& draftImage() { return *draft().state().options.as<ImageOptions>(); }
};

TEST_F(ImageEditorTest, ApplyWithoutChangesKeepsTheOptions) {
    start();
    ImageEditorScreen* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // This is a copy, so the last check compares the options from before Apply with those after
    // it.
    const ImageOptions before = draftImage();
    EXPECT_EQ(fields(), (QStringList{"0", "0", "100", "100"}));
    EXPECT_FALSE(visible<QPushButton>("editorReset")->isEnabled());
    EXPECT_FALSE(isShown("editorBatchNote"));
    click("editorApply");
    EXPECT_EQ(app->window().navigation().depth(), 1);
    EXPECT_EQ(draftImage(), before);
}

TEST_F(ImageEditorTest, TurnsGoRoundAndTheBoxFollowsThePicturesShape) {
    start();
    ImageEditorScreen* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NEAR(*editor->pictureAspect(), 4.0 / 3.0, 1e-9);
    EXPECT_EQ(visible<QPushButton>("rotateHalf")->text(), QString("Flip 180°"));
    // Four quarter turns make 360, which is stored as 0. That equals the starting state, so Reset
    // is disabled again.
    for (int i = 0; i < 4; ++i) {
        click("rotateRight");
    }
    EXPECT_EQ(editor->workingCopy().rotationDegrees, 0);
    EXPECT_FALSE(visible<QPushButton>("editorReset")->isEnabled());

    // A left turn from 0 wraps to 270 and does not become -90. The picture then stands upright, so
    // its aspect is 3:4 and the box is higher than it is wide.
    click("rotateLeft");
    EXPECT_EQ(editor->workingCopy().rotationDegrees, 270);
    EXPECT_NEAR(*editor->pictureAspect(), 3.0 / 4.0, 1e-9);
    const QRect box = editor->previewBox()->pictureRect();
    EXPECT_GT(box.height(), box.width());
    EXPECT_EQ(editor->previewBox()->overlay()->geometry(), box);

    // Half turns wrap as well: 270 + 180 = 450 gives 90, and another one leads back to 270. The
    // two right turns below pass through 0 and end at 90.
    click("rotateHalf");
    EXPECT_EQ(editor->workingCopy().rotationDegrees, 90);
    click("rotateHalf");
    EXPECT_EQ(editor->workingCopy().rotationDegrees, 270);
    click("rotateRight");
    click("rotateRight");
    EXPECT_EQ(editor->workingCopy().rotationDegrees, 90);
    // This brings the turn to 180, where the button's text is "180°" and no longer the "Flip 180°"
    // seen at 0.
    click("rotateRight");
    EXPECT_EQ(visible<QPushButton>("rotateHalf")->text(), QString("180°"));

    click("mirrorChip");
    click("upsideDownChip");
    EXPECT_TRUE(editor->workingCopy().flipHorizontal);
    EXPECT_TRUE(editor->workingCopy().flipVertical);
    EXPECT_TRUE(find<ChoiceChip>("mirrorChip")->isSelected());
    EXPECT_TRUE(visible<QPushButton>("editorReset")->isEnabled());

    click("editorReset");
    EXPECT_FALSE(editor->workingCopy().hasEdits());
    EXPECT_EQ(fields(), (QStringList{"0", "0", "100", "100"}));
}

struct ChipCase {
    const char* chip;
    QStringList fields;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChipCase. It puts the chip's name in the output for a case.
void PrintTo(const ChipCase& row, std::ostream* out) {
    *out << row.chip;
}

class AspectChips : public ImageEditorTest, public ::testing::WithParamInterface<ChipCase> {};

TEST_P(AspectChips, CentreTheLargestCropOfTheirShape) {
    start();
    ASSERT_NE(openEditor(), nullptr);
    click("aspect 4:5");  // something to replace
    // The earlier 4:5 crop matters most for "Free": without it the full crop would be there
    // already, and a chip that did nothing would pass.
    click(QStringLiteral("aspect %1").arg(GetParam().chip));
    EXPECT_EQ(fields(), GetParam().fields);
}

// Worked out on 400 × 300. A 1:1 crop is 300 wide, 75 % of the width, with 12.5 % left over on
// each side, shown as 13. A 16:9 crop is 225 high, 75 % of the height. A 4:5 crop is 240 wide, 60
// %, and starts at 20 %.
INSTANTIATE_TEST_SUITE_P(Ratios, AspectChips,
                         ::testing::Values(ChipCase{"1:1", {"13", "0", "75", "100"}},
                                           ChipCase{"16:9", {"0", "13", "100", "75"}},
                                           ChipCase{"4:5", {"20", "0", "60", "100"}},
                                           ChipCase{"Free", {"0", "0", "100", "100"}}));

TEST_F(ImageEditorTest, TypedFieldsSetTheCropAndStayAsTyped) {
    start();
    ImageEditorScreen* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    auto* width = find<QLineEdit>("cropWidth");
    width->selectAll();
    // The width is set first so that the left edge has a limit to meet: with half the width taken,
    // left can be 0.5 at most. Typing 60 therefore gives a crop at 0.5, while the field keeps the
    // 60.
    QTest::keyClicks(width, "50");
    auto* left = find<QLineEdit>("cropLeft");
    left->selectAll();
    QTest::keyClicks(left, "6x0");  // the letter is refused
    EXPECT_DOUBLE_EQ(editor->workingCopy().crop.left, 0.5);
    EXPECT_DOUBLE_EQ(editor->workingCopy().crop.width, 0.5);
    EXPECT_EQ(fields(), (QStringList{"60", "0", "50", "100"}));
    // The field holds "60" with the cursor at its end, so only two of the five zeros fit into its
    // four characters.
    QTest::keyClicks(left, "00000");
    EXPECT_EQ(left->text().size(), 4);

    // A crop from elsewhere rewrites them.
    click("aspect 1:1");
    EXPECT_EQ(fields(), (QStringList{"13", "0", "75", "100"}));
}

TEST_F(ImageEditorTest, DraggingTheOverlayMovesTheCropWithinItsLimits) {
    start();
    ImageEditorScreen* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    CropOverlay* overlay = editor->previewBox()->overlay();
    const QSize box = overlay->size();
    ASSERT_GT(box.width(), 100);

    // From the middle of the right edge far past the left edge: the box stops 28 points wide.
    drag(overlay, QPoint(box.width() - 1, box.height() / 2), QPoint(-400, box.height() / 2));
    EXPECT_NEAR(editor->workingCopy().crop.width * box.width(), 28, 0.5);
    EXPECT_NEAR(editor->workingCopy().crop.left, 0, 1e-9);
    // The field rounds to whole percentages, so the expected text is worked out from the 28 points
    // and the actual box width.
    EXPECT_EQ(find<QLineEdit>("cropWidth")->text(),
              QString::number(std::lround(28.0 / box.width() * 100)));
    EXPECT_FALSE(overlay->activeHandle().has_value());

    // Back to the full crop, then a press outside the box and away from every handle.
    click("aspect Free");
    click("aspect 1:1");
    // The square starts at 12.5 % of the width, so the press at x = 5 lands to its left and must
    // leave this copy equal to the crop.
    const ImageCrop square = editor->workingCopy().crop;
    drag(overlay, QPoint(5, box.height() / 2), QPoint(60, box.height() / 2));
    EXPECT_EQ(editor->workingCopy().crop, square);

    // Moving the square right stops at the picture's edge.
    drag(overlay, QPoint(box.width() / 2, box.height() / 2 + 40),
         QPoint(box.width() * 2, box.height() / 2 + 40));
    // The square keeps its width of 0.75 while it moves, so its left edge can go no further than
    // 0.25, shown as 25.
    EXPECT_NEAR(editor->workingCopy().crop.left + editor->workingCopy().crop.width, 1.0, 1e-6);
    EXPECT_EQ(find<QLineEdit>("cropLeft")->text(), QString("25"));
}

TEST_F(ImageEditorTest, CancelLeavesTheDraftAlone) {
    start();
    ImageEditorScreen* editor = openEditor(3);
    ASSERT_NE(editor, nullptr);
    // The note appears with three pictures; the test with a single picture checks that it is
    // absent.
    EXPECT_TRUE(isShown("editorBatchNote"));
    const ImageOptions before = draftImage();
    click("rotateRight");
    click("aspect 16:9");
    click("editorCancel");
    EXPECT_EQ(app->window().navigation().depth(), 1);
    EXPECT_EQ(draftImage(), before);

    // Applied edits reach the draft.
    editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    // The turn comes before the crop, so the square is fitted to the turned shape: full width and
    // 300 / 400 = 0.75 of the height.
    click("rotateRight");
    click("aspect 1:1");
    click("editorApply");
    EXPECT_EQ(draftImage().rotationDegrees, 90);
    EXPECT_NEAR(draftImage().crop.height, 0.75, 1e-9);  // a square of the 300 × 400 picture
}

}  // namespace
