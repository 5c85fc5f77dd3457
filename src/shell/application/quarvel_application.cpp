/*
 * Runs the main window. Initialize loads bundle information, picks the language, sets the window's
 * title and icon, creates the six panes at their design rectangles scaled for the screen, and lays
 * them out. Pane objects and windows sit in parallel arrays indexed by Pane, and the preview is
 * also kept as IWindowPreview for the command router. Once running, size changes, display wake-ups
 * and session unlocks re-run the layout, and destruction deletes the working folder and quits.
 * Steps after a failure are skipped, and the failing HRESULT is returned.
 */
#include "shell/application/quarvel_application.h"

#include <cstring>

#include "platform/window/native_window.h"
#include "settings/localisation.h"
#include "settings/settings_store.h"
#include "base/log.h"
#include "shell/framework/screen_scale.h"
#include "platform/paths/working_folder.h"
#include "shell/layout/window_layout.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {
constexpr const char *kUnit = "QuarvelApplication";
}

QuarvelApplication::QuarvelApplication(PaneFactory paneFactory) : paneFactory_(std::move(paneFactory)) {}

QuarvelApplication::~QuarvelApplication()
{
    preview_ = nullptr;
    for (auto &window : paneWindows_) window = nullptr;
    for (auto &object : paneObjects_) object = nullptr;
    layout_ = nullptr;
}

HRESULT QuarvelApplication::Initialize()
{
    // The process's identity towards the desktop is set by the UI runtime (its desktop file
    // name), and the media libraries start on first use, so both first steps are done.
    HRESULT hr = WindowApplication::Initialize();
    if (FAILED(hr)) return hr;

    // This must come first, because the settings key read next is named from the bundle name.
    LoadBundleInfo();
    std::uint32_t language = 0;
    // Any non-zero read result falls back to the user's language; the stored DWORD is cut to 16
    // bits.
    if (ReadSettingDword(u"LanguageID", &language) != kSettingsOk) language = UserLanguageId();
    LoadLanguageTables(static_cast<std::uint16_t>(language));
    RememberProgramFolder();

    ComPtr<IWindow> mainWindow;
    hr = GetMainWindow(mainWindow.Put());
    // The title comes from the text table, so the language tables must already be loaded.
    if (SUCCEEDED(hr)) hr = mainWindow->SetTitle(LookupText(u"1Xt-HY-uBw.title"));

    // The icon is loaded whatever happened before; a missing file leaves the window without.
    const Platform::HICON icon = Platform::LoadIconFile((ProgramResourcesFolder() + QStringLiteral("AppIcon.ico")).toStdString(), 32, 32);
    if (SUCCEEDED(hr) && icon) {
        mainWindow->SetLargeIcon(icon);
        mainWindow->SetSmallIcon(icon);
    }

    if (SUCCEEDED(hr)) hr = CreatePanes();
    if (SUCCEEDED(hr)) hr = BuildLayout();
    if (SUCCEEDED(hr)) {
        HWND hwnd = nullptr;
        mainWindow->GetWindowHandle(&hwnd);
        // Notification registration happens only once the panes and layout are in place.
        displayNotification_ = Platform::RegisterDisplayStateNotification(hwnd);
        Platform::RegisterSessionNotification(hwnd);
    }
    return hr;
}

HRESULT QuarvelApplication::CreatePanes()
{
    ComPtr<IWindowFactory> factory;
    ComPtr<IWindow> mainWindow;
    // Design coordinates are divided by the scale: at 2.0 the preview becomes 25, 25, 450 x 250.
    const float scale = ScreenScaleFactor();
    for (int index = 0; index < kPaneCount; ++index) {
        const auto pane = static_cast<Pane>(index);
        ComPtr<IWindowMessageHandler> handler;
        HRESULT hr = paneFactory_(pane, &handler);
        if (SUCCEEDED(hr)) hr = GetWindowFactory(factory.Put());
        if (SUCCEEDED(hr)) hr = GetMainWindow(mainWindow.Put());
        // A failure stops creation; panes made earlier stay in the arrays.
        if (FAILED(hr)) return hr;

        const PaneRect &rect = kPaneDesign[static_cast<std::size_t>(index)];
        ComPtr<IWindow> window;
        hr = factory->CreateChildOrTopWindow(static_cast<int>(static_cast<float>(rect.x) / scale),
                                             static_cast<int>(static_cast<float>(rect.y) / scale),
                                             static_cast<int>(static_cast<float>(rect.width) / scale),
                                             static_cast<int>(static_cast<float>(rect.height) / scale), handler.Get(),
                                             mainWindow.Get(), window.Put());
        if (FAILED(hr)) return hr;
        window->SetMessageHandler(handler.Get());
        paneObjects_[static_cast<std::size_t>(index)] = handler;
        paneWindows_[static_cast<std::size_t>(index)] = window;
        // preview_ is set only when the preview's handler offers IWindowPreview; otherwise it
        // stays null and the router skips every preview call.
        if (pane == Pane::Preview && handler) handler.As(&preview_);
    }
    return S_OK;
}

HRESULT QuarvelApplication::BuildLayout()
{
    HRESULT hr = SharedObject<QuarvelLayout>::Create(&layout_);
    ComPtr<IWindow> mainWindow;
    if (SUCCEEDED(hr)) hr = GetMainWindow(mainWindow.Put());
    if (SUCCEEDED(hr)) hr = layout_->SetHostWindow(mainWindow.Get());
    for (std::size_t index = 0; SUCCEEDED(hr) && index < paneWindows_.size(); ++index)
        hr = layout_->AddChildWindow(paneWindows_[index].Get(), &paneIndexes_[index]);
    if (SUCCEEDED(hr)) hr = layout_->UpdateLayout();
    return hr;
}

void QuarvelApplication::RelayoutAndRedraw()
{
    if (layout_) layout_->UpdateLayout();
    ComPtr<IWindow> mainWindow;
    if (SUCCEEDED(GetMainWindow(mainWindow.Put()))) mainWindow->Redraw();
}

void QuarvelApplication::HandleDisplayState(WPARAM wParam, LPARAM lParam)
{
    WriteLog("%s:%d:DISPLAY_STATE:%d", kUnit, __LINE__, static_cast<int>(wParam));
    const auto *setting = reinterpret_cast<const POWERBROADCAST_SETTING *>(lParam);
    // Only console display-state notifications are handled.
    if (!setting || setting->PowerSetting != GUID_CONSOLE_DISPLAY_STATE) return;
    DWORD state = 0;
    static_assert(sizeof state == sizeof setting->Data);
    std::memcpy(&state, setting->Data, sizeof state);
    static const char *const kStateNames[] = {"Off", "On", "Dimmed"};
    // States 0 to 2 are named; any other value is logged as unknown.
    WriteLog("%s:%d:DISPLAY_STATE:%s", kUnit, __LINE__, state <= 2 ? kStateNames[state] : "UNKNOW STATE");
    // The layout is redone when the previous state was 0 (off), and the new state is stored
    // afterwards.
    if (displayState_ == 0) RelayoutAndRedraw();
    displayState_ = state;
}

void QuarvelApplication::HandleSessionChange(WPARAM wParam)
{
    WriteLog("%s:%d:DISPLAY_STATE:%d", kUnit, __LINE__, static_cast<int>(wParam));
    // Only an unlock triggers a relayout.
    if (wParam == WTS_SESSION_UNLOCK) RelayoutAndRedraw();
}

HRESULT QuarvelApplication::OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT *result)
{
    if (message == WM_POWERBROADCAST)
        HandleDisplayState(wParam, lParam);
    else if (message == WM_WTSSESSION_CHANGE)
        HandleSessionChange(wParam);
    const HRESULT hr = WindowApplication::OnMessageReceived(window, message, wParam, lParam, result);
    // The bar that asked for a mode switch reads a refusal from the answer: 1 when refused.
    if (message == WM_COMMAND && hr == S_FALSE) *result = 1;
    return hr;
}

HRESULT QuarvelApplication::OnLeftMouseButtonUp(Point2F)
{
    return S_OK;
}

HRESULT QuarvelApplication::OnMouseEnter(Point2F)
{
    Platform::SetCursor(Platform::LoadStandardCursor(Platform::IDC_ARROW));
    return S_OK;
}

HRESULT QuarvelApplication::OnWindowPositionChanged()
{
    const ComPtr<IWindow> &previewWindow = paneWindows_[static_cast<std::size_t>(Pane::Preview)];
    if (previewWindow) {
        const float scale = ScreenScaleFactor();
        // Keeps the preview at its design position of 50, 50, divided by the scale.
        previewWindow->SetPosition(static_cast<int>(50.0f / scale), static_cast<int>(50.0f / scale));
    }
    return E_NOTIMPL;
}

HRESULT QuarvelApplication::OnSize(WORD, WORD)
{
    if (layout_) layout_->UpdateLayout();
    return S_OK;
}

HRESULT QuarvelApplication::OnDestroy()
{
    // The working folder is deleted and the layout's children are released before the quit is
    // posted.
    DeleteWorkingFolder();
    if (layout_) layout_->ReleaseChildren();
    Platform::PostQuitMessage(0);
    return S_OK;
}

HRESULT QuarvelApplication::OnGetMinMaxInfo(MINMAXINFO *info)
{
    if (!info) return E_POINTER;
    const float scale = ScreenScaleFactor();
    // The minimum size is the 1000 x 600 design divided by the scale: at 1.25 that is 800 x 480.
    info->ptMinTrackSize.x = static_cast<int>(1000.0f / scale);
    info->ptMinTrackSize.y = static_cast<int>(600.0f / scale);
    return S_OK;
}

} // namespace Zivi
