// What the bar and widget tests share: a main window that records the commands reaching it,
// real mouse clicks on widget windows, and waiting for widgets to finish their start-up.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/graphics_types.h"
#include "platform/window/native_window.h"
#include "base/shared_object.h"
#include "shell/framework/window_factory.h"
#include "shell/framework/window_message_handler.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text.h"

namespace Zivi::Testing {

struct ReceivedCommand {
    WORD command;
    WORD value;
    LPARAM lParam;
    Platform::ColorF color; // what the second parameter pointed to, for 100 and 101
};

// The main window's handler: records every WM_COMMAND and answers modeAnswer to the mode
// switches (0 switched, 1 refused), as the application's router does.
class CommandRecorder : public WindowApiHelpers::WindowMessageHandler {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowMessageHandler>;

    std::vector<ReceivedCommand> commands;
    LRESULT modeAnswer = 0;

    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam,
        LPARAM lParam, LRESULT *result) override
    {
        if (message != WM_COMMAND)
            return WindowMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
        ReceivedCommand received { LOWORD(wParam), HIWORD(wParam), lParam, {} };
        if ((received.command == 100 || received.command == 101) && lParam)
            received.color = *reinterpret_cast<const Platform::ColorF *>(lParam);
        commands.push_back(received);
        *result = received.command <= 2 ? modeAnswer : 0;
        return S_OK;
    }

    std::vector<std::pair<int, int>> Pairs() const
    {
        std::vector<std::pair<int, int>> pairs;
        for (const ReceivedCommand &c : commands)
            pairs.emplace_back(c.command, c.value);
        return pairs;
    }
};

inline HWND HandleOf(WindowApiHelpers::IWindow *window)
{
    HWND hwnd = nullptr;
    if (window) window->GetWindowHandle(&hwnd);
    return hwnd;
}

// Presses and releases the left button at (x, y) of the window, through the toolkit's
// events; release at (releaseX, releaseY) when given.
inline void Press(WindowApiHelpers::IWindow *window, int x, int y)
{
    HWND hwnd = HandleOf(window);
    const QPointF local(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, local, hwnd->mapToGlobal(local), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hwnd, &press);
}

inline void Release(WindowApiHelpers::IWindow *window, int x, int y)
{
    HWND hwnd = HandleOf(window);
    const QPointF local(x, y);
    QMouseEvent release(QEvent::MouseButtonRelease, local, hwnd->mapToGlobal(local), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hwnd, &release);
}

inline void MoveWithButton(WindowApiHelpers::IWindow *window, int x, int y)
{
    HWND hwnd = HandleOf(window);
    const QPointF local(x, y);
    QMouseEvent move(QEvent::MouseMove, local, hwnd->mapToGlobal(local), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hwnd, &move);
}

inline void Click(WindowApiHelpers::IWindow *window, int x = 10, int y = 10)
{
    Press(window, x, y);
    Release(window, x, y);
}

// Waits until every widget under hwnd has made its device resources, then runs the
// messages they posted.
inline void WaitForWidgets(HWND hwnd)
{
    std::vector<Platform::NativeWindow *> windows = hwnd->ChildWindows(false);
    windows.push_back(hwnd);
    for (Platform::NativeWindow *native : windows) {
        auto *window = static_cast<WindowApiHelpers::IWindow *>(native->UserData());
        ComPtr<WindowApiHelpers::IWindowMessageHandler> handler;
        if (!window || FAILED(window->GetMessageHandler(handler.Put())) || !handler) continue;
        auto *widget = dynamic_cast<BarWidget *>(handler.Get());
        if (!widget) continue;
        EXPECT_TRUE(widget->Ready().Wait(10000)) << "a widget never made its resources";
        // The rest of the start-up arrives as a posted message.
        QDeadlineTimer deadline(10000);
        while (!widget->StartupDone() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(widget->StartupDone()) << "a widget never finished its start-up";
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A shown main window of 1000 x 600 with a CommandRecorder, destroyed at the end.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(SharedObject<CommandRecorder>::CreateObject(&recorder)));
        ASSERT_TRUE(SUCCEEDED(WindowApiHelpers::GetSharedWindowFactory(factory.Put())));
        ASSERT_TRUE(SUCCEEDED(factory->CreateWindowWithStyle(0, 0, 1000, 600, recorder.Get(),
            nullptr, WindowApiHelpers::kTopLevelWindowStyle, main.Put())));
        main->Show(true);
    }
    void TearDown() override
    {
        if (main) {
            WaitForWidgets(HandleOf(main.Get()));
            Platform::DestroyWindow(HandleOf(main.Get()));
        }
        QCoreApplication::processEvents();
    }

    // Makes the pane Bar in a child window of the main window at the rectangle.
    template <class Bar>
    ComPtr<Bar> MakeBar(
        int x, int y, int width, int height, ComPtr<WindowApiHelpers::IWindow> *window)
    {
        ComPtr<Bar> bar;
        EXPECT_TRUE(SUCCEEDED(SharedObject<Bar>::CreateObject(&bar)));
        WindowApiHelpers::IWindowMessageHandler *handler = bar.Get();
        EXPECT_TRUE(SUCCEEDED(factory->CreateChildOrTopWindow(
            x, y, width, height, handler, main.Get(), window->Put())));
        (*window)->SetMessageHandler(handler);
        WaitForWidgets(HandleOf(window->Get()));
        return bar;
    }

    ComPtr<CommandRecorder> recorder;
    ComPtr<WindowApiHelpers::IWindowFactory> factory;
    ComPtr<WindowApiHelpers::IWindow> main;
};

// The handler of the main window's child window of class T.
template <class T> T *FindPane(HWND main)
{
    for (Platform::NativeWindow *child : main->ChildWindows()) {
        auto *window = static_cast<WindowApiHelpers::IWindow *>(child->UserData());
        ComPtr<WindowApiHelpers::IWindowMessageHandler> handler;
        if (window && SUCCEEDED(window->GetMessageHandler(handler.Put())) && handler)
            if (auto *pane = dynamic_cast<T *>(handler.Get())) return pane;
    }
    return nullptr;
}

template <class Interface> ComPtr<Interface> InterfaceOf(WindowApiHelpers::IWindow *window)
{
    ComPtr<Interface> control;
    ComPtr<WindowApiHelpers::IWindowMessageHandler> handler;
    if (window && SUCCEEDED(window->GetMessageHandler(handler.Put())) && handler)
        handler.As(&control);
    return control;
}

inline ButtonState StateOf(WindowApiHelpers::IWindow *window)
{
    ButtonState state = ButtonState::Normal;
    if (auto button = InterfaceOf<IButton>(window)) button->GetState(&state);
    return state;
}

} // namespace Zivi::Testing
