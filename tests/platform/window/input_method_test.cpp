// The input method on a native window: enabled once, whatever other event filters the window
// already has (the stylus installs one of its own).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <thread>

#include "platform/editing/input_method.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace {

using namespace Platform;

HWND MakeWindow()
{
    static const bool registered
        = RegisterWindowClass({ "InputMethodTestWindow", DefWindowProc, Qt::white, false });
    (void)registered;
    CreateWindowParams params;
    params.className = "InputMethodTestWindow";
    params.width = 200;
    params.height = 100;
    return CreateNativeWindow(params);
}

TEST(InputMethod, IsEnabledBesideAnotherFilterAndOnlyOnce)
{
    const HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    // Another plain object filter on the window, as the stylus has.
    QObject *other = new QObject(window);
    window->installEventFilter(other);
    ASSERT_FALSE(window->testAttribute(Qt::WA_InputMethodEnabled));

    EnableInputMethod(window);
    EXPECT_TRUE(window->testAttribute(Qt::WA_InputMethodEnabled));
    const auto count = window->children().size();
    EnableInputMethod(window);
    SetInputMethodCaret(window, RectF { 1, 2, 3, 20 });
    EXPECT_EQ(window->children().size(), count);
    DestroyWindow(window);
}

// A caret set on another thread reaches the window through its message queue, never by
// touching the widget there; posted to a window that is gone, it is dropped.
TEST(InputMethod, ACaretFromAnotherThreadIsPostedToTheWindow)
{
    const HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    SetInputMethodCaret(window, RectF { 1, 2, 3, 20 });
    std::thread([window] { SetInputMethodCaret(window, RectF { 40, 50, 42, 70 }); }).join();
    EXPECT_EQ(InputMethodCaret(window).left, 1.0f); // not yet: it waits in the queue
    QCoreApplication::processEvents();
    const RectF moved = InputMethodCaret(window);
    EXPECT_EQ(moved.left, 40.0f);
    EXPECT_EQ(moved.bottom, 70.0f);

    std::thread([window] { SetInputMethodCaret(window, RectF { 5, 5, 7, 9 }); }).join();
    DestroyWindow(window);
    QCoreApplication::processEvents(); // nothing left to run against
}

} // namespace
