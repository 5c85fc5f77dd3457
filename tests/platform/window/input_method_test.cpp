// The input method on a native window: enabled once, whatever other event filters the window
// already has (the stylus installs one of its own).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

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

} // namespace
