// The widgets in real windows: button states and clicks, zoom press and release, the button
// colours in the settings, icon placement, the slider's notifications and the text display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "private_folders.h"
#include "settings/settings_store.h"
#include "shell/framework/screen_scale.h"
#include "ui/widgets/color_button.h"
#include "ui/widgets/zoom_button.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

// Each test gets its own PrivateFolders, whose log the missing-picture test reads, and a temporary
// folder for icon pictures; main, factory and recorder are not declared here and are used as
// given.
class WidgetTest : public MainWindowFixture {
protected:
    // Makes the widget in a child window of the main window and waits for its start-up;
    // prepare runs on the widget before its window exists.
    template <class Widget>
    ComPtr<Widget> MakeWidget(int x, int y, int width, int height, ComPtr<IWindow> *window,
        const std::function<void(Widget *)> &prepare = {})
    {
        ComPtr<Widget> widget;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void and this one returns the widget.
        EXPECT_TRUE(SUCCEEDED(SharedObject<Widget>::CreateObject(&widget)));
        // Runs before the window is made, so an icon path or a stored value is already in place
        // when the widget's start-up begins, as the missing-picture and start-up tests need.
        if (prepare) prepare(widget.Get());
        // The widget is its own message handler: it is handed to window creation and then set on
        // the finished window.
        IWindowMessageHandler *handler = widget.Get();
        EXPECT_TRUE(SUCCEEDED(factory->CreateChildOrTopWindow(
            x, y, width, height, handler, main.Get(), window->Put())));
        (*window)->SetMessageHandler(handler);
        // Waits on the main window's handle so that every widget has finished starting before a
        // test presses, paints or reads it.
        WaitForWidgets(HandleOf(main.Get()));
        return widget;
    }

    // Saves a red square picture of side pixels in the test's folder; its path, or an empty
    // one when it could not be written.
    QString SaveIcon(int side)
    {
        // The side is part of the file name, so calling this twice with the same side rewrites the
        // same file rather than making a second one.
        const QString path = iconFolder.path() + QStringLiteral("/icon%1.png").arg(side);
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // Callers ASSERT that the path is not empty before loading it, so a write failure stops
        // the test instead of becoming a missing-icon case.
        return picture.save(path) ? path : QString();
    }

    PrivateFolders folders;
    // Removed with the fixture, together with every picture saved into it.
    QTemporaryDir iconFolder;
};

TEST_F(WidgetTest, ClickIsSentOnReleaseInsideTheButtonEdgesIncluded)
{
    ComPtr<IWindow> window;
    MakeWidget<Button>(10, 10, 40, 40, &window);
    struct Case {
        int x, y;
        bool clicks;
    };
    // Every press is at 20,20 in a 40-pixel window; releases at 0 and 40 still click while 41 and
    // -1 do not, so both edges count as inside.
    for (const Case c : { Case { 20, 20, true }, Case { 40, 40, true }, Case { 0, 0, true },
             Case { 41, 20, false }, Case { 20, 41, false }, Case { -1, 20, false } }) {
        // The recorder keeps commands across presses, so each case starts from an empty list.
        recorder->commands.clear();
        Press(window.Get(), 20, 20);
        Release(window.Get(), c.x, c.y);
        // ASSERT ends the loop at the first wrong case, so indexing commands[0] below only happens
        // when one command was recorded.
        ASSERT_EQ(recorder->commands.size(), c.clicks ? 1u : 0u) << c.x << "," << c.y;
        if (c.clicks) {
            EXPECT_EQ(recorder->commands[0].command, 0);
            EXPECT_EQ(recorder->commands[0].value, 0);
            // The click carries command 0 and value 0, and the sending window's pointer travels in
            // lParam.
            EXPECT_EQ(recorder->commands[0].lParam, reinterpret_cast<LPARAM>(window.Get()));
        }
    }
}

TEST_F(WidgetTest, DisabledAndInertButtonsNeitherHighlightNorClick)
{
    ComPtr<IWindow> window;
    ComPtr<Button> button = MakeWidget<Button>(10, 10, 40, 40, &window);
    // Both states must block hover, the click command and the pushed colour.
    for (ButtonState state : { ButtonState::Disabled, ButtonState::Inert }) {
        button->SetState(state);
        recorder->commands.clear();
        // Called directly instead of moving the mouse, so hover depends only on the state.
        button->OnMouseEnter({ 5, 5 });
        EXPECT_FALSE(button->IsHovered());
        Click(window.Get());
        EXPECT_TRUE(recorder->commands.empty());
        EXPECT_NE(button->CurrentColor(), button->PushedColor());
    }
    button->SetState(ButtonState::Disabled);
    // Disabled also dims the icon to 0.3, and going back to Normal restores full opacity.
    EXPECT_FLOAT_EQ(button->IconOpacity(), 0.3f);
    button->SetState(ButtonState::Normal);
    EXPECT_FLOAT_EQ(button->IconOpacity(), 1.0f);
    button->OnMouseEnter({ 5, 5 });
    // The same call now hovers, which shows the false results above came from the state and not
    // from the position.
    EXPECT_TRUE(button->IsHovered());
}

TEST_F(WidgetTest, PressShowsThePushedColourAndStatesSetTheBackground)
{
    ComPtr<IWindow> window;
    ComPtr<Button> button = MakeWidget<Button>(10, 10, 40, 40, &window);
    // A press on the corner still counts as inside, as the edge cases above show.
    Press(window.Get(), 10, 10);
    EXPECT_EQ(button->CurrentColor(), button->PushedColor());
    Release(window.Get(), 10, 10);
    button->SetState(ButtonState::Selected);
    EXPECT_EQ(button->CurrentColor(), button->SelectedColor());
    button->SetState(ButtonState::Normal);
    // A Normal button returns to its fixed background rather than keeping the selected colour.
    EXPECT_EQ(
        button->CurrentColor(), (Platform::ColorF { 0.9254902f, 0.9254902f, 0.9254902f, 1.0f }));
}

TEST_F(WidgetTest, ZoomButtonSendsOnePressAndOneReleaseWhereverItIsLetGo)
{
    ComPtr<IWindow> window;
    ComPtr<ZoomButton> zoom = MakeWidget<ZoomButton>(10, 10, 40, 40, &window);
    for (ButtonState state : { ButtonState::Normal, ButtonState::Inert }) {
        zoom->SetState(state);
        recorder->commands.clear();
        Press(window.Get(), 20, 20);
        // The release is far outside the button, yet it is still reported, unlike a Button release
        // outside its edges.
        Release(window.Get(), 300, -50);
        const std::vector<std::pair<int, int>> expected { { 0, kZoomButtonPressed },
            { 0, kZoomButtonReleased } };
        // Exactly two entries, press then release, for Inert as well as Normal, although an Inert
        // Button sends nothing.
        EXPECT_EQ(recorder->Pairs(), expected);
    }
    // Only Disabled silences the zoom button.
    zoom->SetState(ButtonState::Disabled);
    recorder->commands.clear();
    Click(window.Get());
    EXPECT_TRUE(recorder->commands.empty());
}

TEST_F(WidgetTest, ButtonColoursAreWrittenOnFirstStartAndReadLater)
{
    ComPtr<Button> first;
    // Creating a Button is enough to write both colour settings; no window is needed.
    ASSERT_TRUE(SUCCEEDED(SharedObject<Button>::CreateObject(&first)));
    std::uint32_t pushed = 0, selected = 0;
    ASSERT_EQ(ReadSettingDword(kPushInButtonColorName, &pushed), kSettingsOk);
    ASSERT_EQ(ReadSettingDword(kSelectedButtonColorName, &selected), kSettingsOk);
    EXPECT_EQ(pushed, 0xFB8330FFu);
    EXPECT_EQ(selected, 0xFFCDA4FFu);

    // A stored colour is used: pure red, opaque.
    WriteSettingDword(kSelectedButtonColorName, 0x0000FFFFu);
    // The setting is written before this Button is made, so it must read its colour at creation.
    ComPtr<Button> second;
    ASSERT_TRUE(SUCCEEDED(SharedObject<Button>::CreateObject(&second)));
    EXPECT_EQ(second->SelectedColor(), (Platform::ColorF { 1, 0, 0, 1 }));
}

TEST_F(WidgetTest, IconUsesItsMarginAndTheResizeMarginAfterAResize)
{
    // Margins shrink with the screen: 6 and 12 pixels at a scale factor of 1.
    const float scale = ScreenScaleFactor();
    const float m = 6.0f / scale;
    const float resize = 12.0f / scale;
    // The 28-pixel picture is smaller than the button.
    const QString icon = SaveIcon(28);
    ASSERT_FALSE(icon.isEmpty());

    ComPtr<IWindow> window;
    ComPtr<Button> button = MakeWidget<Button>(10, 10, 40, 40, &window);
    ASSERT_TRUE(SUCCEEDED(button->SetIconFile(icon)));
    // The icon is inset by m on every side, e.g. {6, 6, 34, 34} at scale 1.
    EXPECT_EQ(button->IconRect(), (Platform::RectF { m, m, 40 - m, 40 - m }));
    window->SetSize(40, 50);
    // Lets the resize reach the button before its icon rectangle is read.
    QCoreApplication::processEvents();
    // After a resize the wider margin applies, e.g. {12, 12, 28, 38} at scale 1.
    EXPECT_EQ(button->IconRect(), (Platform::RectF { resize, resize, 40 - resize, 50 - resize }));
    ASSERT_TRUE(SUCCEEDED(button->SetIconFile(icon)));
    // Setting the icon again goes back to the normal margin with the new height: {6, 6, 34, 44} at
    // scale 1.
    EXPECT_EQ(button->IconRect(), (Platform::RectF { m, m, 40 - m, 50 - m }));
}

TEST_F(WidgetTest, AMissingPictureIsLoggedOnceNotOnEveryPaint)
{
    const auto countLines = [this](const std::string &line) {
        const std::string log = folders.ReadLog();
        std::size_t count = 0;
        // The search restarts one character after each match, so every occurrence in the log is
        // counted.
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    };
    const std::string missing = "DrawClientArea m_buttonIcon is NULL!";
    // The log may already hold this line from earlier tests, so only the growth is checked.
    const std::size_t before = countLines(missing);

    ComPtr<IWindow> window;
    ComPtr<Button> button = MakeWidget<Button>(10, 10, 40, 40, &window, [this](Button *made) {
        // The path does not exist, so the button starts with no icon.
        made->SetIconFile(iconFolder.path() + QStringLiteral("/none.png"));
    });
    for (int paint = 0; paint < 5; ++paint)
        HandleOf(window.Get())->grab();
    EXPECT_EQ(countLines(missing), before + 1);

    // Another missing picture is worth its own line; a picture that loads, none.
    EXPECT_FALSE(SUCCEEDED(button->SetIconFile(iconFolder.path() + QStringLiteral("/other.png"))));
    for (int paint = 0; paint < 5; ++paint)
        HandleOf(window.Get())->grab();
    EXPECT_EQ(countLines(missing), before + 2);
    const QString icon = SaveIcon(28);
    ASSERT_FALSE(icon.isEmpty());
    ASSERT_TRUE(SUCCEEDED(button->SetIconFile(icon)));
    // A picture that loads leaves the count at two after painting.
    HandleOf(window.Get())->grab();
    EXPECT_EQ(countLines(missing), before + 2);
}

TEST_F(WidgetTest, ColourButtonDrawsTheSwatchOverBlackAndWhite)
{
    ComPtr<IWindow> window;
    ComPtr<ColorButton> button = MakeWidget<ColorButton>(10, 10, 50, 40, &window);
    // Red at half opacity, so the colour underneath shows through by half.
    button->SetSwatchColor(1, 0, 0, 0.5f);
    const QImage shown = HandleOf(window.Get())->grab().toImage();
    // Half-transparent red over the black triangle (top left) and the white one (bottom right).
    const QColor overBlack = shown.pixelColor(10, 10);
    // Window coordinates: 10,10 falls in the black triangle at the top left and 40,30 in the white
    // one at the bottom right of the 50×40 button.
    const QColor overWhite = shown.pixelColor(40, 30);
    EXPECT_NEAR(overBlack.red(), 128, 3);
    EXPECT_NEAR(overBlack.green(), 0, 3);
    EXPECT_NEAR(overWhite.red(), 255, 3);
    // Over black red is 0.5 × 255 ≈ 128; over white red stays 255 and green is 0.5 × 255 ≈ 127;
    // the tolerance of 3 absorbs rounding and blending.
    EXPECT_NEAR(overWhite.green(), 127, 3);
}

TEST_F(WidgetTest, SliderReportsPressDragAndReleaseWithTheValue)
{
    ComPtr<IWindow> window;
    ComPtr<Slider> slider = MakeWidget<Slider>(10, 10, 140, 40, &window);
    slider->SetMinimum(0);
    slider->SetMaximum(100);
    const SliderTrack track = slider->Track();
    // Positions come from the track so the test does not depend on the icon width or screen scale;
    // with range 0–100 they stand for 25 and 50.
    const int quarter = static_cast<int>(track.left + 0.25f * (track.right - track.left));
    const int middle = static_cast<int>(track.left + 0.5f * (track.right - track.left));
    Press(window.Get(), quarter, 20);
    MoveWithButton(window.Get(), middle, 20);
    Release(window.Get(), middle, 20);
    // One press, one drag and one release, in that order, with nothing else.
    ASSERT_EQ(recorder->commands.size(), 3u);
    EXPECT_EQ(recorder->commands[0].command, kSliderPress);
    EXPECT_EQ(recorder->commands[1].command, kSliderDrag);
    EXPECT_EQ(recorder->commands[2].command, kSliderRelease);
    // The x positions are truncated to whole pixels, so the values may be off by one.
    EXPECT_NEAR(recorder->commands[0].value, 25, 1);
    EXPECT_NEAR(recorder->commands[2].value, 50, 1);
    int value = 0;
    slider->GetValue(&value);
    // The stored value agrees with the value the release reported.
    EXPECT_EQ(value, recorder->commands[2].value);
    EXPECT_EQ(recorder->commands[2].lParam, reinterpret_cast<LPARAM>(window.Get()));
}

TEST_F(WidgetTest, SliderIgnoresPressesOnTheIconAndTheEnds)
{
    ComPtr<IWindow> window;
    ComPtr<Slider> slider = MakeWidget<Slider>(10, 10, 140, 40, &window);
    // 2 lies on the icon area at the left and 135 near the right end of the 140-pixel slider;
    // neither the press nor the release reports anything.
    for (int x : { 2, 135 }) {
        Press(window.Get(), x, 20);
        Release(window.Get(), x, 20);
    }
    EXPECT_TRUE(recorder->commands.empty());
}

TEST_F(WidgetTest, SliderReleaseFarFromTheMiddleDoesNotSnap)
{
    ComPtr<IWindow> window;
    ComPtr<Slider> slider = MakeWidget<Slider>(10, 10, 140, 40, &window);
    slider->SetMinimum(0);
    slider->SetMaximum(10);
    const SliderTrack track = slider->Track();
    // 1.4 steps lies between ticks 1 and 2, nearer to 1.
    const int x = static_cast<int>(track.left + 1.4f * track.step);
    // A release snaps only within 6 / s of the middle line.
    const int far = static_cast<int>(std::ceil(6.0f / ScreenScaleFactor()));
    Press(window.Get(), x, 20);
    // 20 is the middle of the 40-pixel-high window; a release `far` pixels away (6 at scale 1)
    // leaves the thumb exactly at x.
    Release(window.Get(), x, 20 + far);
    EXPECT_FLOAT_EQ(slider->ThumbX(), static_cast<float>(x));
    Press(window.Get(), x, 20);
    // One pixel closer, the release snaps to the nearest step, step 1.
    Release(window.Get(), x, 20 - far + 1);
    EXPECT_FLOAT_EQ(slider->ThumbX(), track.left + track.step);
}

TEST_F(WidgetTest, TickModeDragJumpsToTheNextTickFromASnappedThumb)
{
    ComPtr<IWindow> window;
    ComPtr<Slider> slider = MakeWidget<Slider>(10, 10, 140, 40, &window);
    slider->SetMinimum(0);
    slider->SetMaximum(100);
    slider->SetTicks(true, 5);
    const SliderTrack track = slider->Track();
    auto xFor = [&](float value) {
        // Rounded to the nearest pixel so each value maps back exactly.
        return static_cast<int>(std::lround(track.left + value * track.step));
    };
    Press(window.Get(), xFor(25), 30);
    // A press on value 25 leaves the thumb snapped.
    EXPECT_TRUE(slider->IsSnapped());
    MoveWithButton(window.Get(), xFor(43), 30);
    ASSERT_EQ(recorder->commands.size(), 2u);
    // Moving to 43 reports 50, and the thumb sits exactly on 50 rather than under the mouse.
    EXPECT_EQ(recorder->commands[1].value, 50);
    EXPECT_NEAR(slider->ThumbX(), track.left + 50 * track.step, 1e-3);
    // Half-way between ticks the thumb comes free and follows the mouse.
    MoveWithButton(window.Get(), xFor(62), 30);
    EXPECT_FALSE(slider->IsSnapped());
    EXPECT_NEAR(recorder->commands.back().value, 62, 1);
    // Ends the drag; the release itself is not checked.
    Release(window.Get(), xFor(62), 30);
}

TEST_F(WidgetTest, SetValueMovesTheThumbWithoutNotifying)
{
    ComPtr<IWindow> window;
    ComPtr<Slider> slider = MakeWidget<Slider>(10, 10, 140, 40, &window);
    slider->SetValue(0);
    const SliderTrack track = slider->Track();
    // With the default range, value 0 lies 50 steps past the track's left end, and that distance
    // is rounded half up to a whole pixel before being added; no command is sent.
    EXPECT_FLOAT_EQ(slider->ThumbX(), track.left + std::trunc(50 * track.step + 0.5f));
    EXPECT_TRUE(recorder->commands.empty());
}

// A slider that is handed its icon file while the initialiser thread has made the render
// target but not yet set the ready flag: the moment a bar's SetIconFile on the user-interface
// thread can fall into. The order is fixed, not left to the threads: the hand-over runs in
// the initialiser's own step, and no paint comes before the start-up is done, as for a window
// not yet on screen (an early paint would load the icon by the way).
class SliderIconDuringStartUp : public Slider {
public:
    // Filled in by the test's prepare step before the window exists.
    QString icon;

protected:
    HRESULT CreateDeviceResources() override
    {
        // True only when no render target exists yet, so the icon is handed over on the first
        // resource creation and not again if resources are made later.
        const bool first = !renderTarget_;
        const HRESULT hr = Slider::CreateDeviceResources();
        // After the base call the render target exists, which puts the hand-over in the moment the
        // class comment describes.
        if (first) SetIconFile(icon);
        // The base result is returned whatever SetIconFile did.
        return hr;
    }
    // Skips painting until start-up is done, so no paint can load the icon first.
    HRESULT OnRender() override { return StartupDone() ? Slider::OnRender() : S_OK; }
};

TEST_F(WidgetTest, SliderThumbStartsPastAnIconHandedOverDuringStartUp)
{
    const QString icon = SaveIcon(24);
    ASSERT_FALSE(icon.isEmpty());

    ComPtr<IWindow> window;
    ComPtr<SliderIconDuringStartUp> slider = MakeWidget<SliderIconDuringStartUp>(
        10, 10, 140, 40, &window, [&](SliderIconDuringStartUp *widget) {
            widget->icon = icon;
            widget->SetValue(30); // stored until the resources exist
        });
    // The track starts two margins (8 / s) after the 24-pixel icon, which starts one margin in.
    const float scale = ScreenScaleFactor();
    const SliderTrack track = slider->Track();
    // At scale 1 that is 8 + 24 + 16 = 48.
    EXPECT_FLOAT_EQ(track.left, (3 * 8.0f + 24.0f) / scale);
    // 30 is 80 steps from the minimum -50.
    EXPECT_FLOAT_EQ(slider->ThumbX(), track.left + std::trunc(80 * track.step + 0.5f));
}

TEST_F(WidgetTest, TextShowsForThreeTicksAndASecondTextRestartsTheCount)
{
    ComPtr<IWindow> window;
    ComPtr<Text> text = MakeWidget<Text>(10, 10, 180, 40, &window);
    HWND hwnd = HandleOf(window.Get());
    // Sends the timer message straight to the window, so the test does not wait for a real timer.
    auto tick = [hwnd] { Platform::SendMessage(hwnd, WM_TIMER, kTextDisplayTimer, 0); };
    ASSERT_TRUE(SUCCEEDED(text->ShowText(QStringLiteral("first"), 2)));
    tick();
    tick();
    // After two ticks of the first text, a second text starts its own count from zero.
    ASSERT_TRUE(SUCCEEDED(text->ShowText(QStringLiteral("second"), 2)));
    tick();
    tick();
    // Two ticks since "second" would have been four for "first", yet the text is still showing, so
    // the count restarted.
    EXPECT_TRUE(text->IsShowing());
    EXPECT_EQ(text->CurrentText(), QStringLiteral("second"));
    tick();
    // The third tick since the second text ends the display and clears the text.
    EXPECT_FALSE(text->IsShowing());
    EXPECT_TRUE(text->CurrentText().isEmpty());
}

} // namespace
