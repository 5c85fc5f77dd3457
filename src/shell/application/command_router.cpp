// The main window's command router: the bars send their commands here, and the panes their
// state notifications (command 144), and each goes to the pane that acts on it. The keyboard
// shortcuts come in as the commands of their buttons.
#include "shell/application/quarvel_application.h"

#include "ui/interfaces/shortcuts.h"

namespace Zivi {

using namespace WindowApiHelpers;

// The message is sent, not posted. Nothing happens when the pane has no window or handle.
void QuarvelApplication::SendToPane(Pane pane, WPARAM wParam, LPARAM lParam)
{
    const ComPtr<IWindow> &window = paneWindows_[static_cast<std::size_t>(pane)];
    HWND hwnd = nullptr;
    if (window && SUCCEEDED(window->GetWindowHandle(&hwnd)) && hwnd)
        Platform::SendMessage(hwnd, WM_COMMAND, wParam, lParam);
}

// Only the left and bottom bars take the mode, and only when their object offers IWindowBar; the
// preview gets it too when present.
void QuarvelApplication::SetBarsAndPreviewMode(int mode, IWindowPreview *preview)
{
    for (Pane bar : {Pane::LeftBar, Pane::BottomBar}) {
        const auto &object = paneObjects_[static_cast<std::size_t>(bar)];
        ComPtr<IWindowBar> windowBar;
        if (object && SUCCEEDED(object.As(&windowBar))) windowBar->SetMode(mode);
    }
    if (preview) preview->SetMode(mode);
}

HRESULT QuarvelApplication::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD command = LOWORD(wParam);
    const WORD value = HIWORD(wParam);
    // Any command number above kCommandNotify is ignored and reported as handled.
    if (command > kCommandNotify) return S_OK;

    ComPtr<IWindow> mainWindow;
    HWND mainHandle = nullptr;
    // Without the main window's handle, nothing is routed.
    if (FAILED(GetMainWindow(mainWindow.Put())) || !mainWindow || FAILED(mainWindow->GetWindowHandle(&mainHandle))
        || !mainHandle)
        return S_OK;
    IWindowPreview *preview = preview_.Get();

    switch (command) {
    case 0:
        SetBarsAndPreviewMode(kModeLive, preview);
        break;
    case 1:
    case 2:
        // A non-zero ConfirmLeave refuses the switch. S_FALSE makes OnMessageReceived answer 1 to
        // the sending bar.
        if (preview && preview->ConfirmLeave() != 0) return S_FALSE;
        SetBarsAndPreviewMode(command == 1 ? kModePlayback : kModeDrawing, preview);
        break;
    case 34: {
        const ComPtr<IWindow> &window = paneWindows_[static_cast<std::size_t>(Pane::Preview)];
        HWND hwnd = nullptr;
        if (window && SUCCEEDED(window->GetWindowHandle(&hwnd)) && hwnd)
            Platform::PostMessage(hwnd, WM_COMMAND, wParam, lParam);
        break;
    }
    case 37:
        // A value of 4 freezes, 2 unfreezes, and any other value does nothing.
        if (preview && value == 4) preview->SetFreeze(true);
        if (preview && value == 2) preview->SetFreeze(false);
        break;
    case 96:
        if (preview) preview->OpenSettings();
        break;
    case 97:
        if (preview && value == 1) preview->StartRecording();
        if (preview && value == 0) preview->StopRecording();
        break;
    case 98:
        // The high word is degrees offset by 180: 180 gives 0, 0 gives -180, and 360 gives 180.
        if (preview) preview->SetRotation(static_cast<float>(static_cast<int>(value) - 180));
        break;
    case 99:
        // The value is a percentage: 150 gives a zoom of 1.5.
        if (preview) preview->SetZoom(static_cast<float>(value) / 100.0f);
        break;
    case 100:
    case 101: {
        // lParam carries the address of the sender's colour, which is read at once, during this
        // call.
        const auto *color = reinterpret_cast<const Platform::ColorF *>(lParam);
        if (preview && color) {
            if (command == 100)
                preview->SetLineColor(*color);
            else
                preview->SetFillColor(*color);
        }
        break;
    }
    case 102:
        // The rebuilt wParam clears the high word, so the preview always sees value 0.
        SendToPane(Pane::Preview, MAKEWPARAM(102, 0), lParam);
        break;
    case 103:
        if (preview) preview->SetStrokeWidth(static_cast<float>(value));
        break;
    case kCommandNotify:
        // For notifications the high word picks the target bar; 5 and any value not listed are
        // dropped.
        switch (value) {
        case 0:
        case 1:
        case 17:
            SendToPane(Pane::LeftBar, wParam, lParam);
            break;
        case 2:
        case 3:
            SendToPane(Pane::RightBar, wParam, lParam);
            break;
        case 6:
            SendToPane(Pane::TopBar, wParam, lParam);
            break;
        default:
            // Values 4, 7 to 16 and 18 go to the bottom bar.
            if (value == 4 || (value >= 7 && value <= 16) || value == 18) SendToPane(Pane::BottomBar, wParam, lParam);
            break;
        }
        break;
    default: {
        // Commands the preview pane carries out itself.
        const bool toPreview = command == 32 || command == 33 || command == 35 || command == 36 || command == 41
                               || command == 39 || command == 40 || (command >= 64 && command <= 75) || command == 106
                               || command == 104 || command == 105 || command == 107 || command == 108
                               || command == 109 || (command >= 112 && command <= 117)
                               || command == kCommandEndOperation;
        // Commands not listed in any case are dropped.
        if (toPreview) SendToPane(Pane::Preview, wParam, lParam);
        break;
    }
    }
    return S_OK;
}

HRESULT QuarvelApplication::OnKeyDown(WPARAM virtualKey)
{
    // The high bit of the key state means the key is down.
    auto held = [](WPARAM key) { return (Platform::GetKeyState(static_cast<int>(key)) & 0x8000) != 0; };
    const WORD command = ShortcutCommand(virtualKey, held(VK_CONTROL), held(VK_SHIFT), held(VK_MENU));
    if (command == 0) return E_NOTIMPL;
    // The command its button sends, with no button window as the second parameter.
    OnCommand(MAKEWPARAM(command, 0), 0);
    return S_OK;
}

} // namespace Zivi
