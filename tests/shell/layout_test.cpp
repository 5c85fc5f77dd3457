// Where the layouts put their windows.
#include <gtest/gtest.h>

#include "shell/framework/window_factory.h"
#include "shell/layout/window_layout.h"

namespace {

using namespace Zivi::WindowApiHelpers;

// A window's position relative to its parent's client area, plus its size. The defaulted == lets
// EXPECT_EQ compare all four fields.
struct Placed {
    int x, y;
    unsigned width, height;
    friend bool operator==(const Placed &, const Placed &) = default;
};

Placed Where(IWindow *window)
{
    HWND hwnd = nullptr;
    window->GetWindowHandle(&hwnd);
    // Both client origins are turned into screen points and subtracted. A child at client (50, 50)
    // of its parent therefore gives 50, 50 wherever the parent sits on screen.
    POINT origin {0, 0};
    Platform::ClientToScreen(hwnd, &origin);
    POINT parentOrigin {0, 0};
    Platform::ClientToScreen(Platform::GetParent(hwnd), &parentOrigin);
    unsigned width = 0, height = 0;
    window->GetSize(&width, &height);
    return {origin.x - parentOrigin.x, origin.y - parentOrigin.y, width, height};
}

class LayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets a fresh 1200 × 700 host with no parent.
        ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
        ASSERT_EQ(factory->CreatePlainWindow(0, 0, 1200, 700, nullptr, host.Put()), S_OK);
    }
    void TearDown() override
    {
        HWND hwnd = nullptr;
        // The handle is fetched only when SetUp managed to make the host.
        if (host) host->GetWindowHandle(&hwnd);
        Platform::DestroyWindow(hwnd);
    }
    // Makes a child of the host at the given place and size. It uses EXPECT rather than ASSERT
    // because gtest's fatal assertions work only in functions that return void.
    ComPtr<IWindow> Child(int x, int y, int width, int height)
    {
        ComPtr<IWindow> child;
        EXPECT_EQ(factory->CreatePlainWindow(x, y, width, height, host.Get(), child.Put()), S_OK);
        return child;
    }

    ComPtr<IWindowFactory> factory;
    ComPtr<IWindow> host;
};

TEST_F(LayoutTest, MainLayoutFollowsALargerClientArea)
{
    ComPtr<IWindowLayout> layout;
    ASSERT_EQ(SharedObject<QuarvelLayout>::Create(&layout), S_OK);
    layout->SetHostWindow(host.Get());
    // The panes fill a 1000 × 600 area: a top bar, two bottom bars, left and right bars, and a
    // centre pane.
    const ComPtr<IWindow> panes[] = {Child(0, 0, 1000, 50),  Child(0, 550, 650, 50), Child(650, 550, 350, 50),
                                     Child(0, 50, 50, 496),  Child(950, 50, 50, 496), Child(50, 50, 900, 500)};
    for (unsigned i = 0; i < 6; ++i) {
        unsigned index = 99;
        layout->AddChildWindow(panes[i].Get(), &index);
        // index reports the position each child got, 0 to 5 in the order they were added.
        EXPECT_EQ(index, i);
    }
    // The host is 200 wider and 100 taller than that area. So the top bar widens to 1200, the
    // bottom bars drop to y 650, the bottom-right and right bars move 200 to the right, the centre
    // grows to 1100 × 600, and the side bars keep their height of 496.
    ASSERT_EQ(layout->UpdateLayout(), S_OK);
    EXPECT_EQ(Where(panes[0].Get()), (Placed {0, 0, 1200, 50}));
    EXPECT_EQ(Where(panes[1].Get()), (Placed {0, 650, 650, 50}));
    EXPECT_EQ(Where(panes[2].Get()), (Placed {850, 650, 350, 50}));
    EXPECT_EQ(Where(panes[3].Get()), (Placed {0, 50, 50, 496}));
    EXPECT_EQ(Where(panes[4].Get()), (Placed {1150, 50, 50, 496}));
    EXPECT_EQ(Where(panes[5].Get()), (Placed {50, 50, 1100, 600}));
}

TEST_F(LayoutTest, LinearRowTruncatesStartAndSpacing)
{
    ComPtr<IWindowLayout> layout;
    ASSERT_EQ(SharedObject<LinearLayout>::Create(&layout), S_OK);
    ComPtr<ILinearLayout> linear;
    ASSERT_EQ(layout.As(&linear), S_OK);
    layout->SetHostWindow(host.Get());
    // Start (10.7, 5.2) and spacing 4.9 are truncated to 10, 5 and 4, so b goes at x = 10 + 30 + 4
    // = 44.
    linear->SetStartPoint(10.7f, 5.2f);
    linear->SetSpacing(4.9f);
    const ComPtr<IWindow> a = Child(0, 0, 30, 20), b = Child(0, 0, 40, 20);
    layout->AddChildWindow(a.Get(), nullptr);
    layout->AddChildWindow(b.Get(), nullptr);
    ASSERT_EQ(layout->UpdateLayout(), S_OK);
    EXPECT_EQ(Where(a.Get()), (Placed {10, 5, 30, 20}));
    EXPECT_EQ(Where(b.Get()), (Placed {44, 5, 40, 20}));

    // Orientation 1 stacks the children downward: b goes at y = 5 + 20 + 4 = 29, and its x returns
    // to 10.
    linear->SetOrientation(1);
    ASSERT_EQ(layout->UpdateLayout(), S_OK);
    EXPECT_EQ(Where(b.Get()), (Placed {10, 29, 40, 20}));
}

TEST_F(LayoutTest, ChildIndexOutOfRangeIsRefusedWithANullWindow)
{
    ComPtr<IWindowLayout> layout;
    ASSERT_EQ(SharedObject<WindowLayout>::Create(&layout), S_OK);
    const ComPtr<IWindow> only = Child(0, 0, 10, 10);
    layout->AddChildWindow(only.Get(), nullptr);
    // out starts non-null so the test can see GetChildWindow(1) clear it. With one child, only
    // index 0 is valid.
    IWindow *out = only.Get();
    EXPECT_EQ(layout->GetChildWindow(1, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    ComPtr<IWindow> first;
    EXPECT_EQ(layout->GetChildWindow(0, first.Put()), S_OK);
    EXPECT_EQ(first.Get(), only.Get());
}

TEST_F(LayoutTest, LayoutWithoutAHostFailsAndMovesNothing)
{
    ComPtr<IWindowLayout> layout;
    ASSERT_EQ(SharedObject<LinearLayout>::Create(&layout), S_OK);
    const ComPtr<IWindow> child = Child(3, 4, 10, 10);
    layout->AddChildWindow(child.Get(), nullptr);
    // With no host window, UpdateLayout fails and the child keeps its created place of 3, 4.
    EXPECT_TRUE(FAILED(layout->UpdateLayout()));
    EXPECT_EQ(Where(child.Get()), (Placed {3, 4, 10, 10}));
}

} // namespace
