// The preview pane's life: construction, the settings it reads, the start-up of its pages,
// the layout-child calls, the calls of the application and the window messages.
#include "ui/preview/window_preview.h"

#include <QFile>

#include <algorithm>

#include <system_error>

#include "media/capture/live_source.h"
#include "media/devices/audio_enumerator.h"
#include "media/devices/device_enumerator.h"
#include "media/devices/preview_device_choice.h"
#include "media/playback/playback_source.h"
#include "platform/locale/system_language.h"
#include "platform/paths/documents_folder.h"
#include "platform/recording/recording_repair.h"
#include "platform/window/native_window.h"
#include "platform/window/screen.h"
#include "platform/window/window_api.h"
#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "settings/text_table.h"
#include "base/log.h"
#include "shell/framework/dips.h"
#include "ui/interval_timer/interval_timer_dialog.h"
#include "ui/settings_dialog/settings_dialog.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {

// Posted by the start-up routine when the pages are made.
constexpr UINT kMessageSourcesReady = WM_APP + 0x40;

} // namespace

// Everything the start-up routine makes off the window thread: the three pages and the repair
// results for the record folder. StartUp fills one, stores it in started_ under startedLock_, and
// AdoptSources takes it on the window thread.
struct WindowPreview::StartedSources {
    ComPtr<CPreview> board;
    ComPtr<DShowPlay> playback;
    ComPtr<DShowPreview> live;
    std::vector<Platform::RecordingRepair> repairs; // recordings a crash left unfinished
};

WindowPreview::WindowPreview() = default;

WindowPreview::~WindowPreview()
{
    // Joined first: the start-up thread runs StartUp on this object, so it must end before any
    // member it writes, such as started_, is destroyed.
    JoinStartUp();
    // The dialog works on this pane: it must not outlive it.
    CloseIntervalTimerDialog(this);
}

HWND WindowPreview::PaneHandle() const
{
    // Null when the pane has no window object.
    HWND hwnd = nullptr;
    if (WindowObject()) WindowObject()->GetWindowHandle(&hwnd);
    return hwnd;
}

HWND WindowPreview::MainHandle() const
{
    // Null when the pane has no window object.
    HWND parent = nullptr;
    if (WindowObject()) WindowObject()->GetParentWindowHandle(&parent);
    return parent;
}

// --- settings ---

HRESULT WindowPreview::Initialize()
{
    std::uint32_t value = 0;
    // Each value is taken only when the read returns kSettingsOk; otherwise the default already in
    // settings_ stays.
    if (ReadSettingDword(SettingNames::kVideoQuality, &value) == kSettingsOk) settings_.videoQuality = value;
    if (ReadSettingDword(SettingNames::kVideoFlicker, &value) == kSettingsOk) settings_.videoFlicker = value;

    SettingsResult last = ReadSettingDword(SettingNames::kLanguageId, &value);
    if (last == kSettingsOk) {
        // The stored identifier becomes a position among the named language entries; a -1 for an
        // identifier no named entry has keeps the current index.
        if (const int position = LanguageIndexOf(value); position >= 0)
            settings_.languageIndex = position;
    }

    // The camera and microphone lists are joined when the pages exist (AdoptSources).

    const QString documents = Platform::DocumentsFolder();
    // The documents folder is handed to LoadFolderSetting along with each setting name; each
    // load's result overwrites last.
    last = LoadFolderSetting(SettingNames::kRecordPath, documents, &settings_.recordFolder);
    last = LoadFolderSetting(SettingNames::kImportAndExportPath, documents, &importExportFolder_);

    QString textFont;
    // Only this read's result stays in last and is returned; the earlier reads' results are
    // dropped.
    last = ReadSettingString(SettingNames::kTextFont, &textFont);
    // A failed read or an empty string keeps the face and size the pane already has, Calibri and
    // 48 by the member defaults.
    if (last == kSettingsOk && !textFont.isEmpty()) {
        const TextFontSetting font = ParseTextFont(textFont);
        fontFace_ = font.face;
        fontSize_ = static_cast<float>(font.size);
    }
    // Runs whether or not a font was read, so font_ always follows fontFace_ and fontSize_.
    FillFontRecord();
    // A settings error number is a positive status: the pane is made either way.
    return static_cast<HRESULT>(last);
}

void WindowPreview::FillFontRecord()
{
    // Reset first so no field from an earlier fill survives; only family, locale and size come
    // from the pane's state, the rest are fixed values.
    font_ = FontRecord {};
    font_.SetFamily(fontFace_);
    font_.SetLocale(QString::fromStdString(Platform::SystemDefaultLocaleTag()));
    font_.size = fontSize_;
    font_.weight = 400;
    font_.stretch = 5;
    font_.style = 0;
    font_.textColor = 0;
    font_.underline = 0;
    font_.strikethrough = 0;
}

// --- start-up ---

HRESULT WindowPreview::OnCreate()
{
    HWND hwnd = PaneHandle();
    // Without a window nothing is started and the pane gets no pages.
    if (!hwnd) return E_FAIL;
    // Taken here, on the window thread: the start-up thread touches only the surface, which
    // stays valid after the window is gone.
    std::shared_ptr<Platform::PresentSurface> surface = hwnd->Surface();
    // The start-up thread reads this copy, not settings_, which the window thread may change
    // meanwhile.
    startUpRecordFolder_ = settings_.recordFolder;
    try {
        // The lambda holds its own shared_ptr to the surface, keeping it alive for the thread; the
        // thread's HRESULT is discarded.
        startUpThread_ = std::thread([this, hwnd, surface] { StartUp(hwnd, surface); });
        return S_OK;
    } catch (const std::system_error &) {
        // When no thread can be started, std::thread throws std::system_error and the pages are
        // made here on the window thread; the posted message still reaches AdoptSources later
        // through the message loop.
        return StartUp(hwnd, surface);
    }
}

void WindowPreview::JoinStartUp()
{
    // Joining from the start-up thread itself would throw std::system_error, so that case is
    // skipped; a thread never started or already joined is not joinable.
    if (startUpThread_.joinable() && startUpThread_.get_id() != std::this_thread::get_id()) startUpThread_.join();
}

HRESULT WindowPreview::StartUp(HWND hwnd, std::shared_ptr<Platform::PresentSurface> surface)
{
    // Built in a local object so that an early return frees every page made so far; nothing is
    // handed over and no message is posted.
    auto sources = std::make_unique<StartedSources>();

    HRESULT hr = CreateCaptureObject<CPreview>(hwnd, &sources->board, surface);
    if (FAILED(hr)) return hr;
    sources->board->SetVideoMode(0, nullptr, 0);
    // The board's background is opaque, with equal red, green and blue of 0x88/255, about 0.53.
    sources->board->Device().SetBackgroundColor(0x88 / 255.0f, 0x88 / 255.0f, 0x88 / 255.0f, 1.0f);

    // Playback of video files is not built yet: the page shows opened pictures only.
    hr = CreateCaptureObject<DShowPlay>(hwnd, &sources->playback, surface);
    if (FAILED(hr)) return hr;
    sources->playback->SetVideoMode(0, nullptr, 0);

    // The live page stays black until a camera opens.
    hr = CreateCaptureObject<DShowPreview>(hwnd, &sources->live, surface);
    if (FAILED(hr)) return hr;
    sources->live->SetVideoMode(1, &kPageBlack, 0);
    sources->live->Device().Present();

    // Recordings that a crash or a kill left unfinished are finalised with what they hold.
    sources->repairs = Platform::RepairUnfinishedRecordings(QFile::encodeName(startUpRecordFolder_).toStdString());

    // The pages are handed to the window thread, which alone reads and changes them.
    {
        // started_ is set before the message is posted, so the handler always finds the pages; a
        // failed post returns E_FAIL with the pages still stored.
        std::lock_guard lock(startedLock_);
        started_ = std::move(sources);
    }
    if (!Platform::PostMessage(hwnd, kMessageSourcesReady, 0, 0)) return E_FAIL;
    return S_OK;
}

void WindowPreview::AdoptSources()
{
    // Moved out under the lock, so a repeated message, or one seen before StartUp stored anything,
    // finds started_ empty.
    std::unique_ptr<StartedSources> sources;
    {
        std::lock_guard lock(startedLock_);
        sources = std::move(started_);
    }
    // With nothing to adopt, or pages already adopted, the taken sources are freed on return.
    if (!sources || current_) return;
    board_ = sources->board;
    playback_ = sources->playback;
    live_ = sources->live;
    // The live page starts as the current page; current_ holds it through its CPreview base.
    current_ = ComPtr<CPreview>(live_.Get());
    ReportRepairs(sources->repairs);
    // Each listening flag is set only when registration succeeded, so StopDeviceChanges removes
    // only listeners that were added.
    if (IDeviceEnumerator *enumerator = GetDeviceEnumerator())
        listening_ = SUCCEEDED(enumerator->AddListener(this));
    if (AudioEnumerator *microphones = GetAudioEnumerator())
        listeningToMicrophones_ = SUCCEEDED(microphones->AddListener(this));
    // The stored choice is resolved against the camera list before any page opens the camera.
    SelectStoredCamera();
    AttachStylus();
    if (mode_ != kModeLive) {
        // The bars switched the mode before the pages existed: show the page they chose.
        ForEachDevice([](DrawDevice &device) { device.OnResize(); });
        SetMode(mode_);
        return;
    }
    // The live page is sized for the window as it is now and its camera opened; the other
    // pages are sized when first shown.
    current_->Device().OnResize();
    current_->Device().Present();
    // Listed so SizePageBeforeShowing sizes each of them once, when first shown; OnSize empties
    // the list as it sizes them all.
    unsizedPages_ = { board_.Get(), playback_.Get() };
    ApplySettings();
}

void WindowPreview::ReportRepairs(const std::vector<Platform::RecordingRepair> &repairs)
{
    // Every repair is logged; only those with outcome Repaired also show a tip on the live page,
    // one ShowTip call each.
    for (const Platform::RecordingRepair &repair : repairs) {
        WriteLog("Unfinished recording %s: %s", repair.path.c_str(), repair.message.c_str());
        if (repair.outcome == Platform::RecordingRepair::Outcome::Repaired)
            live_->ShowTip(QStringLiteral("Recording repaired"), QFile::decodeName(repair.path.c_str()),
                           QStringLiteral("button_recordstop.png"), 210);
    }
}

void WindowPreview::SizePageBeforeShowing(CPreview *page)
{
    // A page not in the list is already sized and left alone; a listed page is removed before
    // sizing, so it is sized once.
    const auto unsized = std::find(unsizedPages_.begin(), unsizedPages_.end(), page);
    if (unsized == unsizedPages_.end()) return;
    unsizedPages_.erase(unsized);
    page->Device().OnResize();
}

// --- layout child ---

HRESULT WindowPreview::SetLayoutHost(IWindow *host)
{
    // Held until ReleaseLayout clears it.
    layoutHost_ = ComPtr<IWindow>(host);
    return S_OK;
}

HRESULT WindowPreview::ReleaseLayout()
{
    layoutHost_ = nullptr;
    // The start-up thread is joined before anything closes, so it can no longer be making pages;
    // listeners go next, so a camera change cannot reopen the live page while the pages close.
    JoinStartUp();
    StopDeviceChanges();
    CloseIntervalTimerDialog(this); // it works on this pane
    EndSettingsDialog(this);        // so does this one
    DetachStylus();
    // Each page is closed only if start-up handed it over; the live page also lets go of its
    // reader callbacks.
    if (live_) {
        live_->CloseDevice();
        live_->ReleaseReaderCallbacks();
    }
    if (playback_) playback_->CloseDevice();
    if (board_) board_->CloseDevice();
    return S_OK;
}

// --- the application's calls ---

HRESULT WindowPreview::OpenSettings()
{
    // Any result but kSettingsStartPreview, including -1 when the dialog could not be made,
    // changes nothing on the pane.
    if (RunSettingsDialog(WindowObject().Get(), this) != kSettingsStartPreview) return S_OK;
    // ApplySettings opens the camera the dialog stored in settings_; the freeze is cleared and
    // announced even if opening failed, and the opening's result is returned.
    const HRESULT hr = ApplySettings();
    if (current_) {
        current_->Device().ClearFreeze();
        current_->PostNotify(kNotifyFreezeOff, 1);
    }
    return hr;
}

IDeviceEnumerator *WindowPreview::CameraList()
{
    return GetDeviceEnumerator();
}

AudioEnumerator *WindowPreview::MicrophoneList()
{
    return GetAudioEnumerator();
}

HRESULT WindowPreview::StartRecording()
{
    // Without a live page there is nothing to record with.
    if (!live_) return E_FAIL;
    // The folder is made if missing; a failure is logged and told in a tip on the live page, and
    // no recording starts.
    if (!EnsureFolder(settings_.recordFolder)) {
        WriteLog("%s:%d:record folder cannot be made: %s", "WindowPreview", __LINE__,
                 qUtf8Printable(settings_.recordFolder));
        live_->ShowTip(QStringLiteral("Start Recording"),
                       settings_.recordFolder + QStringLiteral("\n") + LookupText(u"The folder cannot be created."),
                       QStringLiteral("button_recordstart.png"), 211);
        return E_ACCESSDENIED;
    }
    // The quality is the position chosen in the settings dialog's quality list; recording_ is set
    // only when the start succeeded.
    const HRESULT hr = live_->StartRecord(settings_.recordFolder, static_cast<int>(settings_.videoQuality));
    if (SUCCEEDED(hr)) recording_ = true;
    return hr;
}

HRESULT WindowPreview::StopRecording()
{
    // The flag is cleared even when there is no live page.
    if (live_) live_->StopRecord();
    recording_ = false;
    return S_OK;
}

HRESULT WindowPreview::SetRotation(float degrees)
{
    // Rotation and zoom act on the live page only; without one the call succeeds and does nothing.
    return live_ ? live_->Device().SetRotation(degrees) : S_OK;
}

HRESULT WindowPreview::SetZoom(float factor)
{
    return live_ ? live_->Device().SetZoom(factor) : S_OK;
}

HRESULT WindowPreview::SetFillColor(const Platform::ColorF &color)
{
    // Applied to all three pages, so a page switched to later draws with the same colour; the line
    // colour and stroke width below are spread the same way.
    ForEachDevice([&](DrawDevice &device) { device.SetFillColor(color.r, color.g, color.b, color.a); });
    return S_OK;
}

HRESULT WindowPreview::SetLineColor(const Platform::ColorF &color)
{
    ForEachDevice([&](DrawDevice &device) { device.SetLineColor(color.r, color.g, color.b, color.a); });
    return S_OK;
}

HRESULT WindowPreview::SetStrokeWidth(float width)
{
    ForEachDevice([&](DrawDevice &device) { device.SetStrokeWidth(width); });
    return S_OK;
}

HRESULT WindowPreview::SetFreeze(bool freeze)
{
    // Acts on the current page only, passing true as 1 and false as 0.
    return current_ ? current_->Device().SetFreeze(freeze ? 1 : 0) : S_OK;
}

HRESULT WindowPreview::Reserved()
{
    return S_OK;
}

HRESULT WindowPreview::ApplySettings()
{
    // Without a live page or a camera list there is nothing to open, and S_OK is returned.
    if (!live_ || !GetDeviceEnumerator()) return S_OK;
    HRESULT hr = live_->OpenCamera(settings_.videoDevice, settings_.audioDevice);
    // The flicker value is the dialog's flicker position (0 Disable, 1 50Hz, 2 60Hz), set only
    // after the camera opened.
    if (SUCCEEDED(hr)) hr = live_->SetPowerLineFrequency(static_cast<int>(settings_.videoFlicker));
    return hr;
}

void WindowPreview::SelectStoredCamera()
{
    // SelectPreviewDevice gets the current index and returns the one to use; without a camera list
    // the index stays.
    if (IDeviceEnumerator *enumerator = GetDeviceEnumerator())
        settings_.videoDevice = SelectPreviewDevice(*enumerator, settings_.videoDevice);
}

HRESULT WindowPreview::OnDeviceChange(int index, int change, IDeviceInfo *)
{
    WriteLog("%s:%d:Device Change:%d", "WindowPreview", __LINE__, change);
    // Two cases act on the live page: the selected camera's index was removed, or any camera
    // arrived while none is open. With camera 1 selected, removing index 1 closes the page, resets
    // the choice to 0 and clears recording_; outside live mode nothing is reopened here.
    const bool currentRemoved = change == kDeviceRemoval && index == settings_.videoDevice;
    const bool arrivalWithoutCamera = change == kDeviceArrival && live_ && !live_->CameraOpen();
    if (live_ && (currentRemoved || arrivalWithoutCamera)) {
        if (currentRemoved) {
            live_->CloseDevice();
            settings_.videoDevice = 0;
            recording_ = false;
        }
        if (mode_ == kModeLive) {
            SelectStoredCamera();
            ApplySettings();
        }
    }
    // The open settings dialog, if any, refills its lists for every change, acted on or not.
    NotifySettingsDialogOfDevices(this);
    return S_OK;
}

HRESULT WindowPreview::OnAudioDeviceChange(int index, int change)
{
    AudioEnumerator *microphones = GetAudioEnumerator();
    // True when an added endpoint is now the only one, so its index is 0.
    const bool onlyOneArrived
        = change == kAudioEndpointAdded && microphones && microphones->GetEndpointCount() == 1;
    // Any change whose index is the selected one resets the selection to 0, whatever the change:
    // selected 2 and an event for index 2 gives 0. In both cases the live page is handed the
    // selection.
    if (onlyOneArrived || index == settings_.audioDevice) {
        if (index == settings_.audioDevice) settings_.audioDevice = 0;
        if (live_) live_->SetAudioIndex(settings_.audioDevice);
    }
    NotifySettingsDialogOfDevices(this);
    return S_OK;
}

void WindowPreview::StopDeviceChanges()
{
    // Each flag is cleared before removal, so OnClose followed by ReleaseLayout removes each
    // listener once.
    if (listening_) {
        listening_ = false;
        if (IDeviceEnumerator *enumerator = GetDeviceEnumerator()) enumerator->RemoveListener(this);
    }
    if (listeningToMicrophones_) {
        listeningToMicrophones_ = false;
        if (AudioEnumerator *microphones = GetAudioEnumerator()) microphones->RemoveListener(this);
    }
}

// --- messages ---

HRESULT WindowPreview::OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT *result)
{
    switch (message) {
    case kMessageSourcesReady:
        // The start-up routine's message: the pages are adopted here, on the window thread.
        AdoptSources();
        *result = 0;
        return S_OK;
    // Answered here with result 0 and not passed to the base handler.
    case WM_SYSKEYDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        *result = 0;
        return S_OK;
    case WM_CHAR:
        // Characters go to the current page only.
        if (current_) current_->Device().OnChar(wParam);
        *result = 0;
        return S_OK;
    case WM_CONTEXTMENU:
        if (current_) {
            // The position is unpacked from lParam as signed x and y and turned into DIPs before
            // the menu is shown.
            const Platform::Point2F point = PixelsToDips(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), DpiUse::Mouse);
            current_->Device().ShowContextMenu(point.x, point.y);
        }
        *result = 0;
        return S_OK;
    default:
        // Every other message gets the base handler's treatment.
        return WindowMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
    }
}

HRESULT WindowPreview::OnLeftMouseButtonDown(Platform::Point2F)
{
    // Captured from press to release, so moves keep arriving while the button is held outside the
    // pane.
    if (WindowObject()) WindowObject()->CaptureMouse();
    return S_OK;
}

HRESULT WindowPreview::OnLeftMouseButtonUp(Platform::Point2F)
{
    if (WindowObject()) WindowObject()->ReleaseMouse();
    return S_OK;
}

HRESULT WindowPreview::OnMouseMove(Platform::Point2F point)
{
    if (!current_) return S_OK;
    // The draw device counts in window pixels, as the stylus presses do; moves come in DIPs.
    float dpiX = 96;
    float dpiY = 96;
    Platform::GetDesktopDpi(&dpiX, &dpiY);
    return current_->Device().MouseMove(point.x * dpiX / 96.0f, point.y * dpiY / 96.0f);
}

HRESULT WindowPreview::OnMouseEnter(Platform::Point2F)
{
    // The arrow cursor is set on every entry, whether or not a page exists.
    Platform::SetCursor(Platform::LoadStandardCursor(Platform::IDC_ARROW));
    return current_ ? current_->Device().MouseEnter() : S_OK;
}

HRESULT WindowPreview::OnMouseLeave()
{
    return current_ ? current_->Device().MouseLeave() : S_OK;
}

HRESULT WindowPreview::OnEraseBackground()
{
    // Nothing is painted here; OnRender presents the current page.
    return S_OK;
}

HRESULT WindowPreview::OnRender()
{
    if (current_) current_->Device().Present();
    return S_OK;
}

HRESULT WindowPreview::OnSize(WORD, WORD)
{
    // The pages follow the window's size.
    ForEachDevice([](DrawDevice &device) { device.OnResize(); });
    // Every page has just been sized, hidden ones too, so none is left waiting.
    unsizedPages_.clear();
    return S_OK;
}

HRESULT WindowPreview::OnClose()
{
    // Only the device listeners stop here; the pages are closed in ReleaseLayout.
    StopDeviceChanges();
    return S_OK;
}

HRESULT WindowPreview::OnKeyDown(WPARAM virtualKey)
{
    // The text box being edited keeps every key; other keys go on to the main window's
    // shortcuts.
    if (!current_ || !current_->Device().TextBoxHasKeyboard()) return E_NOTIMPL;
    current_->Device().OnKeyDown(virtualKey);
    return S_OK;
}

} // namespace Zivi
