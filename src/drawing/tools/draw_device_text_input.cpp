// The text box's keyboard, edit menu and context menu on the draw device.
#include "drawing/device/draw_device.h"
#include "platform/editing/popup_menu.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"
#include "settings/text_table.h"

namespace Zivi {

int DrawDevice::ShowContextMenu(float x, float y)
{
    HWND window = nullptr;
    {
        std::lock_guard lock(lock_);
        // The screen position is in the toolkit's logical coordinates; the device counts in
        // window pixels.
        POINT client { static_cast<int>(x), static_cast<int>(y) };
        QPoint pixel(client.x, client.y);
        if (window_ && Platform::ScreenToClient(window_, &client))
            pixel = window_->ToDevicePixels(QPointF(client.x, client.y));
        const Point canvas
            = WindowToCanvas(static_cast<float>(pixel.x()), static_cast<float>(pixel.y()));
        OperationKind kind = OperationKind::None;
        if (const auto current = DrawingOf(currentOperation_.Get())) current->GetKind(&kind);
        if (kind != OperationKind::TextBox || !canvasTarget_ || !editor_
            || !editor_->HitTestBox(canvasTarget_.Get(), canvas.x, canvas.y))
            return 0;
        window = window_;
    }
    // Tracked outside the device lock: the menu runs a nested event loop, and the command it
    // sends comes back through OnEditCommand.
    const std::vector<Platform::MenuEntry> entries {
        { kEditCopy, LookupText(u"lqW-xM-9jm.title") },
        { kEditPaste, LookupText(u"zlr-uF-yTw.title") },
        { kEditCut, LookupText(u"LVH-vr-clz.title") },
    };
    Platform::TrackPopupMenu(window, entries, static_cast<int>(x), static_cast<int>(y));
    return 1;
}

HRESULT DrawDevice::OnEditCommand(UINT id)
{
    {
        std::lock_guard lock(lock_);
        if (!editor_) return S_OK;
        editor_->OnEditCommand(id);
    }
    return Present();
}

HRESULT DrawDevice::OnChar(WPARAM character)
{
    {
        std::lock_guard lock(lock_);
        if (tools_.currentKind != OperationKind::TextBox || !editor_) return S_OK;
        editor_->OnChar(static_cast<UINT>(character));
    }
    return Present();
}

HRESULT DrawDevice::OnKeyDown(WPARAM key)
{
    {
        std::lock_guard lock(lock_);
        if (tools_.currentKind != OperationKind::TextBox || !editor_) return S_OK;
        editor_->OnKeyDown(static_cast<UINT>(key));
    }
    return Present();
}

bool DrawDevice::TextBoxHasKeyboard()
{
    std::lock_guard lock(lock_);
    OperationKind kind = OperationKind::None;
    if (const auto current = DrawingOf(currentOperation_.Get())) current->GetKind(&kind);
    return editor_ && tools_.effectiveTool == kToolText && kind == OperationKind::TextBox;
}

ComPtr<TextEditor> DrawDevice::Editor()
{
    std::lock_guard lock(lock_);
    return editor_;
}

} // namespace Zivi
