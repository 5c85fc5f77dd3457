// Selections, duplicate, cut out, erase all, page carry-over and the text box on a device.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/paths/working_folder.h"
#include "platform/window/messages.h"
#include "tool_test_support.h"

namespace Zivi::Testing {
namespace {

    class ToolEditing : public ToolFixture {
    protected:
        // Four coloured rectangles, committed, so that any selection has a picture to copy.
        void PaintQuadrants()
        {
            // The four blocks tile 100..500 × 100..400 and meet at (300, 250). Each block uses its
            // colour for both fill and line, so its edge has the same colour as its inside.
            const std::pair<Platform::ColorF, std::pair<Platform::Point2F, Platform::Point2F>>
                blocks[] = {
                    { { 1, 0, 0, 1 }, { { 100, 100 }, { 300, 250 } } },
                    { { 0, 1, 0, 1 }, { { 300, 100 }, { 500, 250 } } },
                    { { 0, 0, 1, 1 }, { { 100, 250 }, { 300, 400 } } },
                    { { 1, 1, 0, 1 }, { { 300, 250 }, { 500, 400 } } },
                };
            for (const auto &[colour, box] : blocks) {
                device->SetTool(6); // commits the previous block
                device->SetFillColor(colour.r, colour.g, colour.b, colour.a);
                device->SetLineColor(colour.r, colour.g, colour.b, colour.a);
                Drag(box.first, box.second);
            }
            // Picking tool 9 commits the fourth block, which is why four are committed. It also
            // leaves tool 9 active, so each test's next drag makes a selection.
            device->SetTool(9);
            ASSERT_EQ(device->CommittedCount(), 4);
        }
        // A null bitmap gives a null QImage, so tests can check isNull instead of dereferencing
        // it.
        static QImage Pixels(const ComPtr<Platform::Bitmap> &bitmap)
        {
            return bitmap ? bitmap->Image() : QImage();
        }
    };

    TEST_F(ToolEditing, SelectionFromRightToLeftCopiesTheSameRegion)
    {
        PaintQuadrants();
        // The selection from (200, 180) to (420, 330) contains the meeting point (300, 250), so it
        // covers all four colours.
        Drag({ 200, 180 }, { 420, 330 });
        const QImage forward = Pixels(device->ScreenSelectionBitmap());
        const QImage forwardFile = Pixels(device->FileSelectionBitmap());
        ASSERT_FALSE(forward.isNull());
        ASSERT_FALSE(forwardFile.isNull());

        // The same rectangle dragged from the opposite corner. The corners must be put in order
        // for the size and pixels to match the forward copy.
        Drag({ 420, 330 }, { 200, 180 });
        const QImage backward = Pixels(device->ScreenSelectionBitmap());
        EXPECT_EQ(backward.size(), forward.size());
        EXPECT_EQ(backward, forward);
        EXPECT_EQ(Pixels(device->FileSelectionBitmap()), forwardFile);
        // The copy holds the four colours where the quadrants meet.
        EXPECT_TRUE(Near(forward.pixel(2, 2), qRgb(255, 0, 0), 10));
        EXPECT_TRUE(
            Near(forward.pixel(forward.width() - 3, forward.height() - 3), qRgb(255, 255, 0), 10));
    }

    TEST_F(ToolEditing, DuplicatePlacesTheCopyTwentyPixelsRightAndDown)
    {
        PaintQuadrants();
        Drag({ 150, 150 }, { 350, 300 });
        const auto selection = CurrentPoints();
        // Picking tool 11 before Duplicate() is what a real duplicate does, so the selection goes
        // through the same path here.
        device->SetTool(11);
        ASSERT_EQ(device->Duplicate(), S_OK);
        EXPECT_EQ(CurrentKind(), OperationKind::PastedImage);
        const auto copy = CurrentPoints();
        ASSERT_GE(copy.size(), 2u);
        EXPECT_TRUE(
            NearPoint(copy.front(), { selection.front().x + 20, selection.front().y + 20 }, 0.01f));
        EXPECT_TRUE(
            NearPoint(copy.back(), { selection.back().x + 20, selection.back().y + 20 }, 0.01f));
        // After the duplicate, the selection tool 9 is active again, and interaction is 2, the
        // same value a shape has once its drawing drag has ended.
        EXPECT_EQ(device->GetToolState().effectiveTool, 9);
        EXPECT_EQ(device->GetToolState().interaction, 2);

        // The file side of the copy was written as a picture in the working folder.
        QString path;
        device->GetCurrentOperation(nullptr, nullptr, &path);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(path.contains(QStringLiteral("/QuarvelSoftware/")));
        const QImage written(path);
        // The saved picture has the size of the file-resolution selection, not the screen one.
        EXPECT_EQ(written.size(), Pixels(device->FileSelectionBitmap()).size());
    }

    // Here the rectangle itself is copied as a shape, not as pixels. Picking tool 11 commits the
    // original (count 1 before Duplicate), and the effective tool goes back to 6.
    TEST_F(ToolEditing, DuplicateOfARectangleCommitsItAndOffsetsTheCopy)
    {
        device->SetTool(6);
        Drag({ 100, 100 }, { 300, 250 });
        const auto original = CurrentPoints();
        device->SetTool(11);
        EXPECT_EQ(device->CommittedCount(), 1);
        device->Duplicate();
        EXPECT_EQ(CurrentKind(), OperationKind::Rectangle);
        const auto copy = CurrentPoints();
        EXPECT_TRUE(
            NearPoint(copy.front(), { original.front().x + 20, original.front().y + 20 }, 0.01f));
        EXPECT_EQ(device->GetToolState().effectiveTool, 6);
    }

    TEST_F(ToolEditing, ShapeCommittedForAnActionIsNeverCommittedTwice)
    {
        device->SetTool(2); // an arrow: duplicate has nothing to copy
        Drag({ 100, 100 }, { 300, 250 });
        device->SetTool(11);
        device->Duplicate();
        // The arrow was committed once, when tool 11 was picked. The press and release with tool 5
        // below must not commit it again.
        EXPECT_EQ(device->CommittedCount(), 1);
        device->SetTool(5);
        device->MouseDown(600, 400);
        device->MouseUp(600, 400);
        EXPECT_EQ(device->CommittedCount(), 1);
        // The first undo removes the single commit. The second fails with nothing left, which
        // shows there was only one undo step.
        EXPECT_EQ(device->Undo(), S_OK);
        EXPECT_EQ(device->Undo(), E_FAIL);
    }

    TEST_F(ToolEditing, SecondCutOutOnlyDropsTheSelection)
    {
        PaintQuadrants();
        Drag({ 150, 150 }, { 350, 300 });
        device->SetTool(10);
        ASSERT_EQ(device->CutOut(), S_OK);
        // Five committed: the four blocks plus the transparent hole. The cut pixels become the
        // current pasted image.
        EXPECT_EQ(device->CommittedCount(), 5); // the hole
        EXPECT_EQ(CurrentKind(), OperationKind::PastedImage);
        EXPECT_EQ(device->CutCount(), 1);
        // The hole is transparent where the selection was.
        const Platform::Point2F inside = Canvas(250, 200);
        device->SetTool(10);
        // With the pasted image current, a second cut only drops it. Nothing is committed, there
        // is no current operation, and interaction goes back to 0.
        EXPECT_EQ(device->CutOut(), S_OK);
        EXPECT_EQ(device->CommittedCount(), 5);
        EXPECT_FALSE(device->CurrentOperation());
        EXPECT_EQ(device->GetToolState().interaction, 0);
        EXPECT_EQ(
            qAlpha(Annotation().pixel(static_cast<int>(inside.x), static_cast<int>(inside.y))), 0);
    }

    // Both cases make the selection picture impossible to write, then check that the failing
    // action changed nothing. Each case then retries once the folder can be made again.
    TEST_F(ToolEditing, ACopyWhosePictureCannotBeWrittenLeavesPageAndToolAsTheyWere)
    {
        const struct {
            const char *name;
            int tool;
            // A pointer to member lets the loop call CutOut or Duplicate through one field.
            HRESULT (DrawDevice::*action)();
            // Picking the duplicate tool already commits the selection; the cut out keeps it
            // to be moved or cut again.
            int interaction;
        } cases[] = {
            { "cut out", 10, &DrawDevice::CutOut, 2 },
            { "duplicate", 11, &DrawDevice::Duplicate, 0 },
        };
        const QString folder = WorkingFolderPath();
        ASSERT_FALSE(folder.isEmpty());
        // chopped(1) drops the trailing separator, so blocker names the working folder itself
        // rather than a path inside it.
        const QString blocker = folder.chopped(1);
        // The parent directory must exist before a plain file with the folder's name can be
        // created in it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).path()));
        for (const auto &c : cases) {
            // A fresh device for each case, so the first case's pasted image and commits do not
            // carry into the second.
            MakeDevice({ 960, 540 });
            PaintQuadrants();
            Drag({ 150, 150 }, { 350, 300 });
            const Platform::Point2F inside = Canvas(250, 200);
            device->SetTool(c.tool);
            const int committed = device->CommittedCount();
            const OperationKind kind = CurrentKind();
            // The working folder cannot be made: a plain file has its name.
            ASSERT_TRUE(QDir(blocker).removeRecursively());
            QFile file(blocker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            // The current log length is kept so that the search after the action looks only at
            // lines written by the failing action.
            const std::size_t logged = folders.ReadLog().size();

            EXPECT_TRUE(FAILED(((*device).*c.action)())) << c.name;
            // The present makes sure the pixel check reads the page as the device shows it after
            // the failure.
            device->Present();
            EXPECT_EQ(device->CommittedCount(), committed) << c.name;
            EXPECT_EQ(CurrentKind(), kind) << c.name;
            EXPECT_EQ(device->CutCount(), 0) << c.name;
            EXPECT_EQ(device->GetToolState().effectiveTool, 9) << c.name;
            EXPECT_EQ(device->GetToolState().interaction, c.interaction) << c.name;
            // Alpha 255 inside the selection means no hole was cut into the committed blocks.
            EXPECT_EQ(qAlpha(Annotation().pixel(static_cast<int>(inside.x), static_cast<int>(inside.y))), 255)
                << c.name;
            EXPECT_NE(folders.ReadLog().find("selection picture", logged), std::string::npos) << c.name;

            // Once the folder can be made again the same selection is copied.
            ASSERT_TRUE(QFile::remove(blocker));
            device->SetTool(c.tool);
            // The same selection is still in place, so the retry copies it and counts one cut.
            EXPECT_EQ(((*device).*c.action)(), S_OK) << c.name;
            EXPECT_EQ(CurrentKind(), OperationKind::PastedImage) << c.name;
            EXPECT_EQ(device->CutCount(), 1) << c.name;
        }
    }

    // Tool 7 makes an ellipse. Cutting out a shape removes it from the page and commits nothing,
    // because there are no pixels to cut.
    TEST_F(ToolEditing, CutOutOfAShapeDeletesItWithoutCommitting)
    {
        device->SetTool(7);
        Drag({ 100, 100 }, { 300, 250 });
        device->SetTool(10);
        device->CutOut();
        EXPECT_EQ(device->CommittedCount(), 0);
        EXPECT_FALSE(device->CurrentOperation());
    }

    TEST_F(ToolEditing, EraseAllClearsTheSelectionOrTheWholeCanvasAsOneUndoStep)
    {
        PaintQuadrants();
        Drag({ 150, 150 }, { 350, 300 });
        device->EraseAll();
        // Five committed: four blocks plus the erase. Only the selection is cleared, so (250, 200)
        // becomes transparent while (450, 350) in the yellow block stays opaque.
        EXPECT_EQ(device->CommittedCount(), 5);
        QImage picture = Annotation();
        const Platform::Point2F inside = Canvas(250, 200);
        const Platform::Point2F outside = Canvas(450, 350);
        EXPECT_EQ(qAlpha(picture.pixel(static_cast<int>(inside.x), static_cast<int>(inside.y))), 0);
        EXPECT_EQ(
            qAlpha(picture.pixel(static_cast<int>(outside.x), static_cast<int>(outside.y))), 255);

        // With tool 0 there is no selection, so the erase clears the whole canvas. A single undo
        // brings back the outside pixel, which shows it was one step.
        device->SetTool(0);
        device->EraseAll();
        picture = Annotation();
        EXPECT_EQ(
            qAlpha(picture.pixel(static_cast<int>(outside.x), static_cast<int>(outside.y))), 0);
        device->Undo();
        picture = Annotation();
        EXPECT_EQ(
            qAlpha(picture.pixel(static_cast<int>(outside.x), static_cast<int>(outside.y))), 255);
    }

    TEST_F(ToolEditing, RestoredOperationIsScaledToTheNewCanvas)
    {
        const std::uint32_t width = device->CanvasWidth();
        const std::uint32_t height = device->CanvasHeight();
        // The operation is restored from a canvas half the current size, so its points double:
        // (200, 300) becomes (400, 600).
        ASSERT_EQ(device->RestoreOperation({ { 100, 100 }, { 200, 300 } }, OperationKind::Ellipse,
                      7, {}, width / 2, height / 2),
            S_OK);
        EXPECT_EQ(CurrentKind(), OperationKind::Ellipse);
        const auto points = CurrentPoints();
        ASSERT_GE(points.size(), 2u);
        EXPECT_TRUE(NearPoint(points.back(), { 400, 600 }, 0.01f));
        EXPECT_EQ(device->GetToolState().selectedTool, 7);
        EXPECT_EQ(device->GetToolState().interaction, 2);

        // Nothing to carry: only the tool changes.
        ASSERT_EQ(device->RestoreOperation({}, OperationKind::None, 5, {}, 0, 0), S_OK);
        EXPECT_EQ(device->GetToolState().effectiveTool, 5);
    }

    // Typing goes through the device to its editor. A press outside the first box commits it, and
    // the new box starts with all its text selected.
    TEST_F(ToolEditing, TextBoxTakesTypedTextAndANewBoxReplacesIt)
    {
        device->SetTool(8);
        ASSERT_TRUE(device->Editor());
        Drag({ 100, 100 }, { 500, 300 });
        for (char16_t c : std::u16string(u"Hello"))
            device->OnChar(c);
        QString text;
        device->Editor()->GetText(&text);
        EXPECT_EQ(text, QStringLiteral("Hello"));

        // The next box: everything is selected, so typing replaces the old text.
        device->MouseDown(600, 350);
        EXPECT_EQ(device->CommittedCount(), 1);
        device->MouseMove(800, 450);
        device->MouseUp(800, 450);
        device->OnChar(u'X');
        device->Editor()->GetText(&text);
        EXPECT_EQ(text, QStringLiteral("X"));

        // Backspace removes the X, which leaves the editor empty.
        device->OnKeyDown(VK_BACK);
        device->Editor()->GetText(&text);
        EXPECT_TRUE(text.isEmpty());
    }

    TEST_F(ToolEditing, ExportingATextBoxBeingEditedWritesItsText)
    {
        const QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("text.png"));
        device->SetLineColor(0, 0, 0, 1);
        device->SetTool(8);
        Drag({ 100, 100 }, { 500, 300 });
        // The box must have the keyboard, otherwise the typed characters would not reach its text.
        ASSERT_TRUE(device->TextBoxHasKeyboard());
        for (char16_t c : std::u16string(u"WWWW"))
            device->OnChar(c);
        ASSERT_EQ(device->ExportDrawing(path), S_OK);

        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        // The text starts at the box's top left corner and runs along its first line.
        int dark = 0;
        QRect inked;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Only opaque, near-black pixels count: alpha at least 200 and every channel at
                // most 60.
                if (qAlpha(p) < 200 || qRed(p) > 60 || qGreen(p) > 60 || qBlue(p) > 60) continue;
                ++dark;
                // Joining one-pixel rectangles grows inked into the bounding box of all dark
                // pixels.
                inked |= QRect(x, y, 1, 1);
            }
        EXPECT_GT(dark, 200);
        // The box's top left is at window (100, 100), so the ink must start in the left eighth and
        // the top quarter, and end above the middle.
        EXPECT_LT(inked.left(), image.width() / 8);
        EXPECT_LT(inked.top(), image.height() / 4);
        EXPECT_LT(inked.bottom(), image.height() / 2);
    }

    TEST_F(ToolEditing, MovingATextBoxLogsItsFontOnceAndNothingPerMove)
    {
        // Counts every "Text fontSize" entry in the log, searching again from one past each match
        // so that none is counted twice.
        const auto fontLines = [this] {
            const std::string log = folders.ReadLog();
            int count = 0;
            for (std::size_t at = log.find("Text fontSize"); at != std::string::npos;
                 at = log.find("Text fontSize", at + 1))
                ++count;
            return count;
        };
        device->SetTool(8);
        // The box is drawn in 20 steps, so logging once per step would give far more than the
        // upper bound checked below.
        Drag({ 100, 100 }, { 500, 300 }, 20);
        device->OnChar(u'A');
        const int made = fontLines();
        EXPECT_GE(made, 1);
        EXPECT_LE(made, 3); // not one per step of the drag that drew the box

        const auto start = CurrentPoints();
        device->MouseDown(200, 100); // on the frame, between two handles: the box moves
        ASSERT_EQ(device->GetToolState().interaction, 1);
        // The log length before the move. It must be the same after 20 moves and the release.
        const std::size_t before = folders.ReadLog().size();
        for (int i = 1; i <= 20; ++i)
            device->MouseMove(200.0f + 5.0f * i, 100.0f + 3.0f * i);
        device->MouseUp(300, 160);
        EXPECT_EQ(folders.ReadLog().size(), before) << "the log grew while the box moved";
        const auto moved = CurrentPoints();
        ASSERT_FALSE(moved.empty());
        // The moves add 100 window units in x, so a gain of more than 50 rules out a box that did
        // not move, whatever the scale.
        EXPECT_GT(moved.front().x, start.front().x + 50); // the drag did move it

        // Another font is an event of its own: it is logged.
        FontRecord font = device->TextFont();
        // Making the font 12 larger is a new font, so at least one more font line must appear in
        // the log.
        font.size += 12;
        device->SetTextFont(font);
        EXPECT_GT(fontLines(), made);
    }

} // namespace
} // namespace Zivi::Testing
