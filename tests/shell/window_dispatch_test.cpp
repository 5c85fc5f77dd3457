// How native window events reach a window's message handler.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <atomic>
#include <thread>

#include "platform/window/native_window.h"
#include "recording_handler.h"
#include "shell/framework/window_factory.h"

namespace {

using namespace Zivi::WindowApiHelpers;
using Zivi::Testing::RecordingHandler;

// hwnd stays nullptr when the window could not be made.
struct TestWindow {
    ComPtr<RecordingHandler> handler;
    ComPtr<IWindow> window;
    HWND hwnd = nullptr;
};

// Makes a 200 × 100 window at (10, 10) with a new RecordingHandler and returns the first failing
// HRESULT. createResult is set before creation, because OnCreate runs inside
// CreateChildOrTopWindow: "create" is the first recorded call.
HRESULT MakeWindow(TestWindow *made, IWindow *parent = nullptr, HRESULT createResult = E_NOTIMPL)
{
    ComPtr<IWindowFactory> factory;
    HRESULT hr = GetSharedWindowFactory(factory.Put());
    if (FAILED(hr)) return hr;
    hr = SharedObject<RecordingHandler>::CreateObject(&made->handler);
    if (FAILED(hr)) return hr;
    made->handler->createResult = createResult;
    hr = factory->CreateChildOrTopWindow(10, 10, 200, 100, made->handler.Get(), parent, made->window.Put());
    if (SUCCEEDED(hr)) made->window->GetWindowHandle(&made->hwnd);
    return hr;
}

void SendMouse(HWND hwnd, QEvent::Type type, QPointF position, Qt::MouseButton button = Qt::NoButton)
{
    // The global position comes from the window's own mapping. A release carries no buttons held,
    // while a press or move carries the given button.
    QMouseEvent event(type, position, hwnd->mapToGlobal(position), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(hwnd, &event);
}

TEST(WindowCreation, CreateHandlerThatIsNotImplementedStillCreatesTheWindow)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    EXPECT_TRUE(Platform::IsWindow(made.hwnd));
    EXPECT_EQ(made.handler->calls.front(), "create");
    ComPtr<IWindow> served;
    // The handler can hand back the very window object it was attached to.
    ASSERT_EQ(made.handler->GetWindowObject(served.Put()), S_OK);
    EXPECT_EQ(served.Get(), made.window.Get());
    Platform::DestroyWindow(made.hwnd);
}

TEST(WindowCreation, FailingCreateHandlerFailsTheCreation)
{
    TestWindow made;
    // An E_FAIL from OnCreate makes the whole creation fail, and no window object is returned.
    EXPECT_TRUE(FAILED(MakeWindow(&made, nullptr, E_FAIL)));
    EXPECT_FALSE(made.window);
}

TEST(WindowClose, NotImplementedLetsTheDefaultDestroyTheWindowAndDetachTheHandler)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    // With the default E_NOTIMPL close answer, the default destroys the window. "destroy" is the
    // last call, and the window then reports no message handler.
    Platform::SendMessage(made.hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Platform::IsWindow(made.hwnd));
    EXPECT_EQ(made.handler->calls.back(), "destroy");
    ComPtr<IWindowMessageHandler> handler;
    made.window->GetMessageHandler(handler.Put());
    EXPECT_FALSE(handler);
}

TEST(WindowClose, HandledCloseKeepsTheWindowOpen)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    // S_OK means the handler took the close, so the window stays.
    made.handler->closeResult = S_OK;
    Platform::SendMessage(made.hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Platform::IsWindow(made.hwnd));
    Platform::DestroyWindow(made.hwnd);
}

TEST(WindowGeometry, ResizingReportsTheNewSizeEvenWhileHidden)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.handler->calls.clear();
    // The window was never shown, yet SetSize produces exactly one OnSize with the new 30 × 40.
    ASSERT_EQ(made.window->SetSize(30, 40), S_OK);
    EXPECT_EQ(made.handler->calls, std::vector<std::string> {"size 30x40"});
    unsigned width = 0, height = 0;
    made.window->GetSize(&width, &height);
    EXPECT_EQ(width, 30u);
    EXPECT_EQ(height, 40u);
    Platform::DestroyWindow(made.hwnd);
}

TEST(MouseTracking, FirstMoveEntersThenMovesAndLaterMovesOnlyMoveUntilTheMouseLeft)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.handler->calls.clear();
    SendMouse(made.hwnd, QEvent::MouseMove, {5, 6});
    SendMouse(made.hwnd, QEvent::MouseMove, {7, 8});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(made.hwnd, &leave);
    SendMouse(made.hwnd, QEvent::MouseMove, {9, 9});
    // The first move after creation, and the first after a leave, gives "enter" before "move".
    // points[0] comes from that enter, at (5, 6).
    EXPECT_EQ(made.handler->calls, (std::vector<std::string> {"enter", "move", "move", "leave", "enter", "move"}));
    EXPECT_EQ(made.handler->points[0], (Platform::Point2F {5, 6}));
    Platform::DestroyWindow(made.hwnd);
}

TEST(MouseButtons, PassedOnButtonGoesToTheParentWithTheChildsCoordinates)
{
    TestWindow parent, child;
    ASSERT_EQ(MakeWindow(&parent), S_OK);
    ASSERT_EQ(MakeWindow(&child, parent.window.Get()), S_OK);
    // S_FALSE from the child hands the press to the parent with the same point (12, 3), not turned
    // into parent coordinates. S_OK on the release stops it at the child.
    child.handler->buttonResult = S_FALSE;
    parent.handler->calls.clear();
    SendMouse(child.hwnd, QEvent::MouseButtonPress, {12, 3}, Qt::LeftButton);
    ASSERT_EQ(parent.handler->calls, std::vector<std::string> {"down"});
    EXPECT_EQ(parent.handler->points.back(), (Platform::Point2F {12, 3}));

    child.handler->buttonResult = S_OK;
    parent.handler->calls.clear();
    SendMouse(child.hwnd, QEvent::MouseButtonRelease, {12, 3}, Qt::LeftButton);
    EXPECT_TRUE(parent.handler->calls.empty());
    Platform::DestroyWindow(parent.hwnd);
}

TEST(AppCommands, MouseSideButtonsAreBrowserBackAndForward)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.handler->calls.clear();
    SendMouse(made.hwnd, QEvent::MouseButtonPress, {1, 1}, Qt::BackButton);
    SendMouse(made.hwnd, QEvent::MouseButtonPress, {1, 1}, Qt::ForwardButton);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    QCoreApplication::sendEvent(made.hwnd, &back);
    // The back and forward side buttons and the Back key all become browser commands, in order.
    EXPECT_EQ(made.handler->calls, (std::vector<std::string> {"back", "forward", "back"}));
    Platform::DestroyWindow(made.hwnd);
}

TEST(Keys, KeyDownCarriesTheVirtualKeyCode)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.handler->calls.clear();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(made.hwnd, &left);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(made.hwnd, &letter);
    // Key_Left arrives as virtual key 37 and Key_A as 65, whatever text the event carries.
    EXPECT_EQ(made.handler->calls, (std::vector<std::string> {"key 37", "key 65"}));
    Platform::DestroyWindow(made.hwnd);
}

// The distance is placed in ullArguments, and wParam names the zoom gesture.
LRESULT SendZoom(HWND hwnd, DWORD flags, std::uint64_t distance)
{
    GESTUREINFO info;
    info.dwID = GID_ZOOM;
    info.dwFlags = flags;
    info.ullArguments = distance;
    return Platform::SendMessage(hwnd, WM_GESTURE, GID_ZOOM, reinterpret_cast<LPARAM>(&info));
}

TEST(Gestures, ZoomFactorsAreRatiosOfSuccessiveDistancesAndTheEndIsNotHandled)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    SendZoom(made.hwnd, GF_BEGIN, 100);
    SendZoom(made.hwnd, 0, 150);
    SendZoom(made.hwnd, 0, 120);
    SendZoom(made.hwnd, GF_END, 120);
    // The begin step reports 1.0. Each later step is the new distance over the last one taken:
    // 150/100 = 1.5, then 120/150 = 0.8. The end adds no factor.
    EXPECT_EQ(made.handler->zooms, (std::vector<float> {1.0f, 1.5f, 0.8f}));
    // Only the low 32 bits of the argument are the distance.
    made.handler->zooms.clear();
    SendZoom(made.hwnd, GF_BEGIN, (std::uint64_t {7} << 32) | 200);
    SendZoom(made.hwnd, 0, (std::uint64_t {9} << 32) | 300);
    // The high bits 7 and 9 are ignored, so 300/200 = 1.5.
    EXPECT_EQ(made.handler->zooms, (std::vector<float> {1.0f, 1.5f}));
    Platform::DestroyWindow(made.hwnd);
}

TEST(Gestures, RefusedZoomStepKeepsThePreviousDistance)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    SendZoom(made.hwnd, GF_BEGIN, 100);
    made.handler->zoomResult = E_FAIL;
    // The refused step is still recorded as 400/100 = 4.0, but the distance stays 100. The next
    // step is therefore 200/100 = 2.0 and not 200/400.
    SendZoom(made.hwnd, 0, 400);
    made.handler->zoomResult = S_OK;
    SendZoom(made.hwnd, 0, 200);
    EXPECT_EQ(made.handler->zooms, (std::vector<float> {1.0f, 4.0f, 2.0f}));
    Platform::DestroyWindow(made.hwnd);
}

TEST(Gestures, TouchpadPinchBecomesAZoomSequence)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    const QPointingDevice *device = QPointingDevice::primaryPointingDevice();
    for (auto [type, value] : {std::pair {Qt::BeginNativeGesture, 0.0}, std::pair {Qt::ZoomNativeGesture, 0.5},
                               std::pair {Qt::EndNativeGesture, 0.0}}) {
        // A touchpad pinch begins at 1.0, and a zoom value of 0.5 becomes a factor of 1 + 0.5 =
        // 1.5. The end adds nothing.
        QNativeGestureEvent event(type, device, 2, QPointF(5, 5), QPointF(5, 5), QPointF(15, 15), value, QPointF());
        QCoreApplication::sendEvent(made.hwnd, &event);
    }
    EXPECT_EQ(made.handler->zooms, (std::vector<float> {1.0f, 1.5f}));
    Platform::DestroyWindow(made.hwnd);
}

TEST(Painting, ARepaintOfAVisibleWindowRendersThroughTheHandler)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.window->Show(true);
    made.handler->calls.clear();
    made.window->Invalidate(true);
    // Painting is queued, so events are processed for up to 100 rounds of 10 ms, until some call
    // arrives.
    for (int i = 0; i < 100 && made.handler->calls.empty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(std::find(made.handler->calls.begin(), made.handler->calls.end(), "render"), made.handler->calls.end());
    Platform::DestroyWindow(made.hwnd);
}

TEST(Messages, PostedMessagesArriveOnTheUiThreadInOrder)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.handler->calls.clear();
    // Posts from another thread are queued. They run only when the UI thread processes events, and
    // in the order they were posted.
    std::thread poster([hwnd = made.hwnd] {
        Platform::PostMessage(hwnd, WM_COMMAND, 41, 0);
        Platform::PostMessage(hwnd, WM_COMMAND, 42, 0);
    });
    poster.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(made.handler->calls, (std::vector<std::string> {"command 41", "command 42"}));
    Platform::DestroyWindow(made.hwnd);
    // Posting to a destroyed window fails.
    EXPECT_FALSE(Platform::PostMessage(made.hwnd, WM_COMMAND, 43, 0));
}

} // namespace

namespace {

class TipRecorder : public RecordingHandler {
public:
    HRESULT OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        // Catches the tip's TTN_SHOW notice and places the tip itself. Setting *result to 1 and
        // returning S_OK keeps the tip at (33, 44), as the test expects. Every other message goes
        // through RecordingHandler.
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR *>(lParam)->code == TTN_SHOW) {
            tipShown = reinterpret_cast<const NMHDR *>(lParam)->hwndFrom;
            Platform::MoveWindowTo(tipShown, 33, 44);
            *result = 1;
            return S_OK;
        }
        return RecordingHandler::OnMessageReceived(window, message, wParam, lParam, result);
    }
    HWND tipShown = nullptr;
};

TEST(ToolTips, TheOwnerPlacesTheTipWhenItIsAboutToShow)
{
    ComPtr<IWindowFactory> factory;
    ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
    ComPtr<TipRecorder> handler;
    ASSERT_EQ(SharedObject<TipRecorder>::CreateObject(&handler), S_OK);
    ComPtr<IWindow> window;
    ASSERT_EQ(factory->CreateChildOrTopWindow(0, 0, 100, 40, handler.Get(), nullptr, window.Put()), S_OK);
    ASSERT_EQ(window->CreateToolTip(QStringLiteral("Zoom In")), S_OK);
    HWND tip = window->GetToolTipWindow();
    ASSERT_TRUE(Platform::IsWindow(tip));

    HWND hwnd = nullptr;
    window->GetWindowHandle(&hwnd);
    // A tooltip help event over the window shows the tip, and the owner hears of it first.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), hwnd->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(hwnd, &hover);
    EXPECT_EQ(handler->tipShown, tip);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->pos(), QPoint(33, 44));

    Platform::DestroyWindow(hwnd);
    // The tip is destroyed together with its window.
    EXPECT_FALSE(Platform::IsWindow(tip));
}

TEST(Keys, PassedOnKeyGoesToTheChildUnderTheCursor)
{
    TestWindow parent, child;
    ASSERT_EQ(MakeWindow(&parent), S_OK);
    ASSERT_EQ(MakeWindow(&child, parent.window.Get()), S_OK);
    parent.window->Show(true);
    child.window->SetRect(20, 20, 80, 60);
    QCoreApplication::processEvents();
    QCursor::setPos(child.hwnd->mapToGlobal(QPoint(10, 10)));
    // The check confirms the child really lies under the cursor before the key test relies on it.
    ASSERT_EQ(Platform::WindowFromPoint([] { POINT p; Platform::GetCursorPos(&p); return p; }()), child.hwnd);

    parent.handler->keyResult = S_FALSE;
    child.handler->calls.clear();
    // S_FALSE from the parent passes WM_KEYDOWN to the child under the cursor. VK_DELETE arrives
    // there as 46.
    Platform::SendMessage(parent.hwnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(child.handler->calls, std::vector<std::string> {"key 46"});

    // A window outside the parent is never the target.
    child.handler->calls.clear();
    // (150, 90) lies inside the 200 × 100 parent but outside the child's rectangle, so no child
    // gets the key.
    QCursor::setPos(parent.hwnd->mapToGlobal(QPoint(150, 90)));
    Platform::SendMessage(parent.hwnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(child.handler->calls.empty());
    Platform::DestroyWindow(parent.hwnd);
}

} // namespace

namespace {

// Records only dialog set-up and destruction.
class DialogRecorder : public DialogMessageHandler {
public:
    using Interfaces = InterfaceList<IWindowMessageHandler>;
    HRESULT OnInitDialog(WPARAM) override
    {
        calls.push_back("init");
        return S_OK;
    }
    HRESULT OnDestroy() override
    {
        calls.push_back("destroy");
        return S_OK;
    }
    std::vector<std::string> calls;
};

TEST(Dialogs, AChildTemplateMakesADialogInsideItsParentAndToolkitControlsGoWithIt)
{
    constexpr WORD kTemplate = 4242;
    // Template 4242 gives a 60 × 20 dialog with a child style. Its builder runs on the new dialog
    // and adds a toolkit child widget named "1003".
    Platform::RegisterDialogTemplate(
        kTemplate, 60, 20, [](HWND dialog) { (new QWidget(dialog))->setObjectName(QStringLiteral("1003")); },
        WS_CHILD | WS_VISIBLE);
    TestWindow parent;
    ASSERT_EQ(MakeWindow(&parent), S_OK);
    ComPtr<IWindowFactory> factory;
    ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
    ComPtr<DialogRecorder> handler;
    ASSERT_EQ(SharedObject<DialogRecorder>::CreateObject(&handler), S_OK);
    ComPtr<IWindow> dialog;
    ASSERT_EQ(factory->CreateDialogWindow(kTemplate, handler.Get(), parent.window.Get(), dialog.Put()), S_OK);
    HWND hwnd = nullptr;
    dialog->GetWindowHandle(&hwnd);
    EXPECT_EQ(Platform::GetParent(hwnd), parent.hwnd);
    // isWindow is false: the child template makes a widget inside the parent rather than a
    // top-level window.
    EXPECT_FALSE(hwnd->isWindow());
    EXPECT_EQ(hwnd->size(), QSize(60, 20));
    // OnInitDialog runs once while the dialog is created.
    EXPECT_EQ(handler->calls, std::vector<std::string> {"init"});

    // Destroying the parent reaches the dialog, and only program windows hear of it.
    Platform::DestroyWindow(parent.hwnd);
    EXPECT_EQ(handler->calls, (std::vector<std::string> {"init", "destroy"}));
    EXPECT_FALSE(Platform::IsWindow(hwnd));

    // An unregistered template id makes creation fail.
    EXPECT_TRUE(FAILED(factory->CreateDialogWindow(4243, handler.Get(), nullptr, dialog.Put())));
}

} // namespace

namespace {

TEST(Messages, ASendFromAnotherThreadRunsOnTheUiThreadAndWaitsForTheAnswer)
{
    TestWindow made;
    ASSERT_EQ(MakeWindow(&made), S_OK);
    made.handler->calls.clear();
    std::atomic<bool> done {false};
    std::atomic<LRESULT> answer {-5};
    // The send blocks this worker until the UI thread, which keeps processing events below, has
    // run the message and produced the answer.
    std::thread sender([&] {
        answer = Platform::SendMessage(made.hwnd, WM_SETCURSOR, 0, 0);
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender.join();
    // The handler does not take the cursor request, and the default answers 0.
    EXPECT_EQ(answer.load(), 0);

    // The commander resets done to false once its send returns, so the loop below runs until the
    // UI thread has handled command 77.
    std::thread commander([&] { Platform::SendMessage(made.hwnd, WM_COMMAND, 77, 0); done = false; });
    while (done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    commander.join();
    EXPECT_EQ(made.handler->calls, std::vector<std::string> {"command 77"});

    Platform::DestroyWindow(made.hwnd);
    // A send to a destroyed window answers 0 and reaches no handler, so "destroy" stays the last
    // call.
    std::thread late([&] { answer = Platform::SendMessage(made.hwnd, WM_COMMAND, 78, 0); done = true; });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    late.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(made.handler->calls.back(), "destroy");
}

} // namespace
