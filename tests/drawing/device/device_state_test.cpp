// Notices, zoom, pen properties and their settings, committing, undo and redo.
#include "device_test_support.h"

#include <QElapsedTimer>

#include "platform/graphics/graphics_factory.h"
#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

namespace Zivi::Testing {
namespace {

// Every test here starts from a 900 × 500 window device; LastNoticeText reads the newest status
// notice recorded by notes, and Canvas builds a 1920 × 1080 offscreen target that the shapes are
// made on.
class DrawDeviceState : public DeviceFixture {
protected:
    void SetUp() override { MakeDevice({900, 500}); }
    // Gives an empty string when no status notice has been recorded yet; otherwise it treats the
    // last recorded value as the address of a StatusNotice and returns its text.
    QString LastNoticeText()
    {
        const auto notices = notes.Values(kNotifyStatusNotice);
        if (notices.empty()) return {};
        return reinterpret_cast<const StatusNotice *>(notices.back())->text;
    }
    ComPtr<Platform::RenderTarget> Canvas()
    {
        ComPtr<Platform::GraphicsFactory> factory;
        Platform::GetGraphicsFactory(&factory);
        ComPtr<Platform::RenderTarget> target;
        factory->CreateOffscreenRenderTarget({1920, 1080}, &target);
        return target;
    }
};

// The notice shows the angle with its sign turned, so 90 reads "-90" and -45 reads "45", while 0
// stays "0"; every case also leaves resource 233 and the rotate icon on the device's notice.
TEST_F(DrawDeviceState, RotationIsAnnouncedAgainstTheClock)
{
    const std::pair<float, const char *> cases[] = {{90, "Rotate\n-90"}, {0, "Rotate\n0"}, {-45, "Rotate\n45"},
                                                    {270, "Rotate\n-270"}};
    for (const auto &[degrees, text] : cases) {
        device->SetRotation(degrees);
        EXPECT_EQ(LastNoticeText(), QString::fromUtf8(text));
    }
    EXPECT_EQ(device->Notice().resourceId, 233);
    EXPECT_TRUE(device->Notice().iconFile.endsWith(QStringLiteral("Resources/tip_rotate.png")));
}

// Each switch posts a notice even when it sets a value off, as SetFlipVertical(0) does;
// SetSourceFlip leaves the count at three.
TEST_F(DrawDeviceState, EachViewSwitchPostsOneNotice)
{
    device->SetFreeze(1);
    EXPECT_EQ(notes.Values(kNotifyStatusNotice).size(), 1u);
    EXPECT_EQ(LastNoticeText(), QStringLiteral("Freeze\nOn"));
    device->SetFlipVertical(0);
    EXPECT_EQ(LastNoticeText(), QStringLiteral("Flip Vertical\nOff"));
    device->SetFlipHorizontal(1);
    EXPECT_EQ(LastNoticeText(), QStringLiteral("Flip Horizontal\nOn"));
    EXPECT_EQ(notes.Values(kNotifyStatusNotice).size(), 3u);
    device->SetSourceFlip(0, 1); // the capture path's own flip is silent
    EXPECT_EQ(notes.Values(kNotifyStatusNotice).size(), 3u);
}

// One step moves the zoom by 0.025, so the first step gives 1.025, which the notice rounds to
// "1.0x"; 400 steps would pass 11, so the last value of 8 shows the upper stop, and 400 steps back
// show the lower stop at 1.
TEST_F(DrawDeviceState, ZoomStepsStopAtOneAndEight)
{
    device->SetActive(0, nullptr, 0); // the steps need not be drawn here
    device->StepZoom(true);
    EXPECT_FLOAT_EQ(device->CurrentView().zoom, 1.025f);
    EXPECT_EQ(LastNoticeText(), QStringLiteral("Zoom In\n1.0x"));
    for (int i = 0; i < 400; ++i) device->StepZoom(true);
    EXPECT_FLOAT_EQ(device->CurrentView().zoom, 8.0f);
    EXPECT_EQ(LastNoticeText(), QStringLiteral("Zoom In\n8.0x"));
    EXPECT_EQ(device->Notice().resourceId, 239);
    for (int i = 0; i < 400; ++i) device->StepZoom(false);
    EXPECT_FLOAT_EQ(device->CurrentView().zoom, 1.0f);
    EXPECT_EQ(LastNoticeText(), QStringLiteral("Zoom Out\n1.0x"));
    EXPECT_EQ(device->Notice().resourceId, 240);
}

// Values outside one to four are ignored and the previous zoom stays: 4.5 and 0.5 both leave the 4
// set before them, and 8 leaves the 1 set before it.
TEST_F(DrawDeviceState, SetZoomTakesOnlyOneToFour)
{
    const std::pair<float, float> cases[] = {{2, 2}, {4, 4}, {4.5f, 4}, {0.5f, 4}, {1, 1}, {8, 1}};
    for (const auto &[asked, kept] : cases) {
        device->SetZoom(asked);
        EXPECT_FLOAT_EQ(device->CurrentView().zoom, kept) << asked;
    }
}

// The held zoom is stepped from the Qt event loop, so the loop is spun for up to five seconds
// until the zoom leaves 1.
TEST_F(DrawDeviceState, HoldingZoomInRunsTheTimerUntilReleased)
{
    device->HoldZoomIn(1);
    QElapsedTimer waited;
    waited.start();
    while (device->CurrentView().zoom == 1.0f && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(device->CurrentView().zoom, 1.0f);
    // After release, five more 40 ms turns of the loop must leave the zoom exactly where it
    // stopped.
    device->HoldZoomIn(0);
    const float held = device->CurrentView().zoom;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 40);
    EXPECT_EQ(device->CurrentView().zoom, held);
}

TEST_F(DrawDeviceState, AHeldZoomOutRepeatsAndEndsWithItsDevice)
{
    // Runs the loop until done() holds or the time is up; whether it held.
    const auto runUntil = [](const std::function<bool()> &done, int milliseconds) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    // Never true, so runUntil just spins the event loop for the whole time given.
    const auto never = [] { return false; };
    device->SetActive(0, nullptr, 0); // the steps need not be drawn here
    // Starting at 2 leaves room below for several steps before the lower stop at 1.
    device->SetZoom(2);
    device->HoldZoomOut(1);
    // Three steps of 0.025 show the press repeating.
    EXPECT_TRUE(runUntil([&] { return device->CurrentView().zoom < 1.93f; }, 5000));
    EXPECT_EQ(device->Notice().resourceId, 240);
    device->HoldZoomOut(0);
    const float held = device->CurrentView().zoom;
    runUntil(never, 200);
    EXPECT_EQ(device->CurrentView().zoom, held);

    // A device let go while its button is held leaves no timer behind to step it.
    notes.Clear();
    device->HoldZoomIn(1);
    // Destroying the device while zoom-in is held: if a timer outlived it, a step within the next
    // 200 ms would post a notice.
    device.reset();
    runUntil(never, 200);
    EXPECT_TRUE(notes.Values(kNotifyStatusNotice).empty());
}

// Colours come back with 8-bit precision: an alpha or channel of 0.5 is read as 127/255, and the
// stroke width 7.9 is read as the whole number 7.
TEST_F(DrawDeviceState, PenPropertiesAreStoredAndReadByTheNextDevice)
{
    device->SetLineColor(1, 0, 0, 1);
    device->SetFillColor(0, 1, 0, 0.5f);
    device->SetBorderColor(0.5f, 0.5f, 0.5f, 1);
    device->SetStrokeWidth(7.9f);
    // The font setting is written directly as a "family,size" string, which the next device reads
    // as Georgia at size 30.
    WriteSettingString(SettingNames::kTextFont, QStringLiteral("Georgia,30"));
    DrawDevice next;
    EXPECT_EQ(next.LineColor(), (Platform::ColorF {1, 0, 0, 1}));
    EXPECT_NEAR(next.FillColor().a, 127 / 255.0f, 1e-6);
    EXPECT_NEAR(next.BorderColor().r, 127 / 255.0f, 1e-6);
    EXPECT_EQ(next.StrokeWidth(), 7.0f);
    EXPECT_EQ(next.TextFont().Family(), QStringLiteral("Georgia"));
    EXPECT_EQ(next.TextFont().size, 30.0f);
}

// With nothing stored, a new device falls back to these pen, fill, border and font values.
TEST(DrawDeviceDefaults, MissingSettingsGiveTheDefaults)
{
    PrivateFolders folders;
    DrawDevice device;
    EXPECT_EQ(device.StrokeWidth(), 15.0f);
    EXPECT_EQ(device.LineColor(), Platform::ColorF::FromRgb(0x0000FF));
    EXPECT_EQ(device.FillColor(), Platform::ColorF::FromRgb(0xFFB6C1));
    EXPECT_EQ(device.BorderColor(), Platform::ColorF::FromRgb(0));
    EXPECT_EQ(device.TextFont().Family(), QStringLiteral("Calibri"));
    EXPECT_EQ(device.TextFont().size, 48.0f);
    EXPECT_EQ(device.TextFont().weight, 400);
    EXPECT_EQ(device.TextFont().stretch, 5);
}

// Only the last twenty commits can be undone: after 25, the floor is 5, so the first five commits
// stay below the undo reach.
TEST_F(DrawDeviceState, UndoIsOfferedTwentyTimesAfterTwentyFiveCommits)
{
    const auto canvas = Canvas();
    for (int i = 0; i < 25; ++i) {
        const auto shape = MakeShape(OperationKind::Rectangle, canvas.Get(), {float(10 + i), 10}, {float(60 + i), 60});
        ASSERT_EQ(device->CommitOperation(shape.Get(), 1), S_OK);
    }
    EXPECT_EQ(device->Layer().Floor(), 5);
    EXPECT_EQ(notes.Values(kNotifyUndoPossible).back(), 1);
    notes.Clear();
    // Nineteen undos leave undo still possible, so no undo notice is posted, but redo becomes
    // possible at the first of them.
    for (int i = 0; i < 19; ++i) ASSERT_EQ(device->Undo(), S_OK);
    EXPECT_TRUE(notes.Values(kNotifyUndoPossible).empty()); // still offered
    EXPECT_EQ(notes.Values(kNotifyRedoPossible).back(), 1);
    // The twentieth undo reaches the floor: undo-possible is posted as 0 once, five commits remain
    // and twenty wait for redo.
    ASSERT_EQ(device->Undo(), S_OK);
    EXPECT_EQ(notes.Values(kNotifyUndoPossible), (std::vector<LPARAM> {0}));
    EXPECT_EQ(device->CommittedCount(), 5);
    EXPECT_EQ(device->RedoCount(), 20);
}

// Three commits and two undos leave one committed and two to redo; one redo makes it two and one.
TEST_F(DrawDeviceState, RedoRecommitsAndANewCommitClearsTheRest)
{
    const auto canvas = Canvas();
    for (int i = 0; i < 3; ++i)
        device->CommitOperation(MakeShape(OperationKind::Ellipse, canvas.Get(), {10, 10}, {50, 50}).Get(), 1);
    device->Undo();
    device->Undo();
    notes.Clear();
    ASSERT_EQ(device->Redo(), S_OK);
    EXPECT_EQ(device->CommittedCount(), 2);
    EXPECT_EQ(device->RedoCount(), 1);
    EXPECT_TRUE(notes.Values(kNotifyRedoPossible).empty()); // one left to redo
    // A new commit clears the one left to redo, posts redo-possible as 0, and makes the next Redo
    // fail.
    device->CommitOperation(MakeShape(OperationKind::Line, canvas.Get(), {10, 10}, {50, 50}).Get(), 1);
    EXPECT_EQ(device->RedoCount(), 0);
    EXPECT_EQ(notes.Values(kNotifyRedoPossible).back(), 0);
    EXPECT_EQ(device->Redo(), E_FAIL);
    EXPECT_EQ(device->CommitOperation(nullptr, 1), E_INVALIDARG);
}

// Undo fails when nothing has been committed.
TEST_F(DrawDeviceState, EmptyLayerCannotUndo)
{
    EXPECT_EQ(device->Undo(), E_FAIL);
}

// Activation posts the current undo and redo states once each (1 and 0 after one commit), drops
// the operation in progress and resets the tool's current kind and interaction.
TEST_F(DrawDeviceState, ActivationReportsUndoAndRedoAndDropsTheCurrentOperation)
{
    const auto canvas = Canvas();
    device->CommitOperation(MakeShape(OperationKind::Rectangle, canvas.Get(), {10, 10}, {50, 50}).Get(), 1);
    device->SetCurrentOperation(MakeShape(OperationKind::Rectangle, canvas.Get(), {60, 60}, {90, 90}).Get());
    device->SetToolState({6, 6, OperationKind::Rectangle, 2});
    notes.Clear();
    device->SetActive(1, nullptr, 0);
    EXPECT_EQ(notes.Values(kNotifyUndoPossible), (std::vector<LPARAM> {1}));
    EXPECT_EQ(notes.Values(kNotifyRedoPossible), (std::vector<LPARAM> {0}));
    EXPECT_FALSE(device->CurrentOperation());
    EXPECT_EQ(device->GetToolState().currentKind, OperationKind::None);
    EXPECT_EQ(device->GetToolState().interaction, 0);
}

TEST_F(DrawDeviceState, CommittedOperationsShowOverTheFrame)
{
    const auto canvas = Canvas();
    device->CommitOperation(
        MakeShape(OperationKind::Rectangle, canvas.Get(), {0, 0}, {960, 540}, {1, 0, 1, 1}, {1, 0, 1, 1}).Get(), 1);
    // The commit shows only once the next frame is drawn, which then paints it over the picture.
    device->Present();
    const QImage black = MakePicture(1920, 1080, [](int, int) { return qRgb(0, 0, 0); });
    ASSERT_EQ(DrawPicture(*device, black), S_OK);
    const QImage shown = surface->Frame();
    EXPECT_TRUE(Near(shown.pixel(200, 120), qRgb(255, 0, 255)));
    EXPECT_TRUE(Near(shown.pixel(700, 400), qRgb(0, 0, 0)));
}

} // namespace
} // namespace Zivi::Testing

namespace Zivi::Testing {
namespace {

using DrawDeviceMarkers = DeviceFixture;

TEST_F(DrawDeviceMarkers, PenAndEraserShowTheirMarkersOnlyWhileThePointerIsInside)
{
    MakeDevice({900, 500});
    // Counts pixels in the 13 × 13 box around a point that are strongly blue and weakly red, the
    // colour of the ring.
    auto blueAround = [&](int cx, int cy) {
        const QImage shown = surface->Frame();
        int blue = 0;
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - 6; x <= cx + 6; ++x) blue += qBlue(shown.pixel(x, y)) > 150 && qRed(shown.pixel(x, y)) < 80;
        return blue;
    };
    device->SetToolState({kToolFreehand, kToolFreehand, OperationKind::None, 0});
    device->SetPointer(true, 450, 250);
    device->Present();
    // More than four such pixels show the ring around the pointer; the pixel at its centre has no
    // blue.
    EXPECT_GT(blueAround(450, 250), 4);                          // the ring in the line colour
    EXPECT_EQ(qBlue(surface->Frame().pixel(450, 250)), 0);       // hollow
    // With the pointer outside, the next present leaves no ring.
    device->SetPointer(false, 450, 250);
    device->Present();
    EXPECT_EQ(blueAround(450, 250), 0);

    device->SetToolState({kToolEraser, kToolEraser, OperationKind::None, 0});
    device->SetPointer(true, 300, 200);
    device->Present();
    // The eraser marks the pointer with a white square; a half-size of 15 / 2.16, about 6.9 window
    // pixels, puts a point 10 pixels to the right outside the square, where the frame shows black.
    EXPECT_EQ(surface->Frame().pixel(300, 200), qRgb(255, 255, 255));
    EXPECT_EQ(surface->Frame().pixel(300 + 10, 200), qRgb(0, 0, 0)); // half-size 15 / 2.16
}

} // namespace
} // namespace Zivi::Testing
