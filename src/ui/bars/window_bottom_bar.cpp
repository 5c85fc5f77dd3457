/*
 * Builds the bottom bar's controls and puts them in four groups. Each group is held by a
 * LinearLayout that is used only to show and hide its members. SetMode picks which groups are
 * visible. OnCommand splits incoming commands into two paths: state notifications, marked by
 * kBarNotify in the low word, go to OnUpdate, which changes texts, sliders and icons. Commands
 * from the bar's own control windows go to OnClick, which forwards a command to the main window.
 * The Record and PlayPause icon files double as their toggle state, and fileOpen_ decides whether
 * the player group may show.
 */
#include "ui/bars/window_bottom_bar.h"

#include "ui/size_dialog/drawing_size_dialog.h"
#include "platform/dialog_controls/combo_box.h"

#include <cmath>

#include "settings/settings_store.h"
#include "shell/layout/window_layout.h"
#include "ui/bars/bar_control.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/zoom_button.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {
    constexpr const char16_t *kRecordStart = u"button_recordstart.png";
    constexpr const char16_t *kRecordStop = u"button_recordstop.png";
    constexpr const char16_t *kPlayStart = u"button_playstart.png";
    constexpr const char16_t *kPlayStop = u"button_playstop.png";
    constexpr const char16_t *kZeroTime = u"00:00:00";

    // The group of each control, or -1 for the recording-time label, which belongs to none.
    constexpr std::array<int, WindowBottomBar::kCount> kGroupOf { 0, 0, -1, 0, 0, 0, 0, 0, 1, 2, 2,
        2, 2, 2, 3, 3, 3, 3 };

    struct GroupPlacement {
        float x, y, spacing;
    };
    // Start point and spacing for each group's layout, indexed by group number.
    constexpr std::array<GroupPlacement, WindowBottomBar::kGroupCount> kGroupPlacement {
        { { 5, 5, 5 }, { 5, 5, 13 }, { 50, 5, 13 }, { 5, 5, 13 } }
    };
} // namespace

// The background colour is set first; a volume that can't be read leaves volume_ unchanged.
HRESULT WindowBottomBar::Initialize()
{
    BarBase::Initialize();
    std::uint32_t volume = 0;
    if (ReadSettingDword(kVolumeValueName, &volume) == kSettingsOk)
        volume_ = static_cast<float>(volume);
    return S_OK;
}

// Each control is built only if every earlier step succeeded, and built_ is set only when the
// whole chain succeeds. button, slider and text hold the most recently built control, so each
// following setup step applies to that one.
HRESULT WindowBottomBar::OnCreate()
{
    IWindow *bar = BarWindow();
    ComPtr<IButton> button;
    ComPtr<ISlider> slider;
    ComPtr<IText> text;
    HRESULT hr = BuildBarControl<Button>(bar, { 5, 5, 40, 40 }, u"tfg-oN-jLy.ibShadowedToolTip",
        u"button_settings.png", &windows_[Settings], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 50, 5, 40, 40 }, u"Nvt-kJ-GxR.ibShadowedToolTip",
            kRecordStart, &windows_[Record], &button);
    // The Record button starts disabled until a notification with code 16 and a nonzero value
    // enables it.
    if (SUCCEEDED(hr)) hr = button->SetState(ButtonState::Disabled);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Text>(
            bar, { 95, 5, 80, 40 }, nullptr, nullptr, &windows_[RecordingTime], &recordingTime_);
    if (SUCCEEDED(hr)) {
        recordingTime_->SetTextColor(1, 0, 0, 1);
        windows_[RecordingTime]->Show(false);
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 180, 5, 40, 40 }, u"1Mg-pb-JXp.ibShadowedToolTip",
            u"button_autofocus.png", &windows_[AutoFocus], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<ZoomButton>(bar, { 225, 5, 40, 40 }, u"WqB-lw-VEo.ibShadowedToolTip",
            u"button_zoom_out.png", &windows_[ZoomOut], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<ZoomButton>(bar, { 270, 5, 40, 40 }, u"elP-l3-u0i.ibShadowedToolTip",
            u"button_zoom_in.png", &windows_[ZoomIn], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Slider>(bar, { 315, 5, 140, 40 }, u"TNX-Nf-CZV.ibShadowedToolTip",
            u"tip_brightness.png", &windows_[Brightness], &slider);
    if (SUCCEEDED(hr)) {
        slider->SetMinimum(0);
        slider->SetMaximum(100);
        slider->SetTicks(true, 7);
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Slider>(bar, { 455, 5, 140, 40 }, u"ey5-aO-vcO.ibShadowedToolTip",
            u"tip_rotate.png", &windows_[Rotate], &slider);
    if (SUCCEEDED(hr)) {
        slider->SetMinimum(0);
        slider->SetMaximum(360);
        slider->SetValue(180);
        slider->SetTicks(true, 5);
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 5, 5, 40, 40 }, u"T1e-EI-riC.ibShadowedToolTip",
            u"button_openfile.png", &windows_[OpenFile], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 50, 5, 40, 40 }, u"EN4-zG-JBy.ibShadowedToolTip",
            kPlayStart, &windows_[PlayPause], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Text>(
            bar, { 95, 5, 60, 40 }, nullptr, nullptr, &windows_[PlayingTime], &text);
    if (SUCCEEDED(hr)) text->SetText(QString::fromUtf16(kZeroTime));
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Slider>(
            bar, { 160, 5, 300, 40 }, nullptr, nullptr, &windows_[PlayingPosition], &slider);
    if (SUCCEEDED(hr)) {
        slider->SetMinimum(0);
        slider->SetMaximum(1000);
        slider->SetValue(0);
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Text>(
            bar, { 465, 5, 60, 40 }, nullptr, nullptr, &windows_[TotalTime], &text);
    if (SUCCEEDED(hr)) text->SetText(QString::fromUtf16(kZeroTime));
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Slider>(bar, { 530, 5, 100, 40 }, u"bvp-xY-akd.ibShadowedToolTip",
            u"tip_volume.png", &windows_[Volume], &slider);
    if (SUCCEEDED(hr)) {
        slider->SetMinimum(0);
        slider->SetMaximum(100);
        slider->SetValue(static_cast<int>(volume_));
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 5, 5, 40, 40 }, u"9SA-yf-aE8.ibShadowedToolTip",
            u"tip_aspectratio.png", &windows_[AspectRatio], &button);
    if (SUCCEEDED(hr)) hr = button->SetState(ButtonState::Inert);
    // The drawing-size list is the drawing-size dialog, a child of the bar, centred in the
    // bar's height; its list takes the whole width.
    if (SUCCEEDED(hr)) hr = CreateDrawingSizeDialog(bar, windows_[DrawingSize].Put());
    // With scale 1.25 the list is 80 wide. A list height of 24 gives y = (40 - 24) / 2 = 8, and
    // the dialog rectangle becomes (40, 8) to (120, 40).
    if (SUCCEEDED(hr)) {
        const float scale = ScreenScaleFactor();
        const int width = static_cast<int>(100.0f / scale);
        HWND dialog = nullptr;
        windows_[DrawingSize]->GetWindowHandle(&dialog);
        Platform::ComboBoxSetRect(dialog, kDrawingSizeList, RECT { 0, 0, width, 0 });
        const int listHeight = Platform::ComboBoxHeight(dialog, kDrawingSizeList);
        const int y = static_cast<int>((50.0f / scale - static_cast<float>(listHeight)) * 0.5f);
        hr = windows_[DrawingSize]->SetRect(static_cast<int>(50.0f / scale), y, static_cast<int>(50.0f / scale) + width,
                                            y + static_cast<int>(40.0f / scale));
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 155, 5, 40, 40 }, u"9Fr-fK-5Ok.ibShadowedToolTip",
            u"button_pagewhite.png", &windows_[WhiteBoard], &button);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 200, 5, 40, 40 }, u"Iiv-up-qj6.ibShadowedToolTip",
            u"button_pageblack.png", &windows_[BlackBoard], &button);
    if (SUCCEEDED(hr)) hr = BuildLayouts();
    // Only LiveGroup stays visible after creation.
    if (SUCCEEDED(hr)) {
        ShowGroup(OpenGroup, false);
        ShowGroup(PlayerGroup, false);
        ShowGroup(DrawingGroup, false);
        built_ = true;
    }
    return hr;
}

HRESULT WindowBottomBar::BuildLayouts()
{
    for (int group = 0; group < kGroupCount; ++group) {
        ComPtr<LinearLayout> layout;
        HRESULT hr = SharedObject<LinearLayout>::CreateObject(&layout);
        if (FAILED(hr)) return hr;
        const GroupPlacement &place = kGroupPlacement[static_cast<std::size_t>(group)];
        layout->SetHostWindow(BarWindow());
        layout->SetStartPoint(place.x, place.y);
        layout->SetOrientation(0);
        layout->SetSpacing(place.spacing);
        for (int control = 0; control < kCount; ++control) {
            // A control whose group entry is -1 joins no layout, so group showing and hiding never
            // touches it.
            if (kGroupOf[static_cast<std::size_t>(control)] != group) continue;
            unsigned index = 0;
            hr = layout->AddChildWindow(windows_[control].Get(), &index);
            if (FAILED(hr)) return hr;
        }
        // The controls keep their own rectangles: the layout groups them for showing and hiding.
        layouts_[static_cast<std::size_t>(group)] = ComPtr<ILinearLayout>(layout.Get());
    }
    return S_OK;
}

// Nothing happens when the group's layout was never built.
void WindowBottomBar::ShowGroup(Group group, bool visible)
{
    if (layouts_[group]) layouts_[group]->ShowChildren(visible);
}

// Does nothing when the control's window has no IButton.
void WindowBottomBar::SetButtonIcon(Control control, const char16_t *icon, ButtonState state)
{
    ComPtr<IButton> button = ControlOf<IButton>(windows_[control].Get());
    if (!button) return;
    button->SetIconFile(ResourcePath(icon));
    button->SetState(state);
}

// Compares against the full resource path that SetButtonIcon stores. The icon therefore tells
// whether the Record or PlayPause button is in its start or stop state.
bool WindowBottomBar::HasIcon(Control control, const char16_t *icon) const
{
    ComPtr<IButton> button = ControlOf<IButton>(windows_[control].Get());
    QString path;
    return button && SUCCEEDED(button->GetIconFile(&path)) && path == ResourcePath(icon);
}

// Sends the same command that OnClick sends when playback is stopped.
void WindowBottomBar::SendPause()
{
    SendToMainWindow(BarWindow(), MAKEWPARAM(109, 0), 0);
}

HRESULT WindowBottomBar::SetMode(int mode)
{
    // Returning early on an unchanged mode avoids sending the pause again.
    if (mode == mode_) return S_OK;
    if (windows_[RecordingTime]) windows_[RecordingTime]->Show(false);
    mode_ = mode;
    switch (mode) {
    case kModeLive:
        ShowGroup(PlayerGroup, false);
        ShowGroup(OpenGroup, false);
        ShowGroup(DrawingGroup, false);
        ShowGroup(LiveGroup, true);
        SetButtonIcon(PlayPause, kPlayStart, ButtonState::Normal);
        SendPause();
        break;
    case kModePlayback:
        ShowGroup(LiveGroup, false);
        ShowGroup(DrawingGroup, false);
        ShowGroup(OpenGroup, true);
        // Player controls appear in playback only once a file has been reported open.
        ShowGroup(PlayerGroup, fileOpen_);
        break;
    case kModeDrawing:
        ShowGroup(LiveGroup, false);
        ShowGroup(OpenGroup, false);
        ShowGroup(DrawingGroup, true);
        ShowGroup(PlayerGroup, false);
        SetButtonIcon(PlayPause, kPlayStart, ButtonState::Normal);
        SendPause();
        break;
    default:
        break;
    }
    return S_OK;
}

void WindowBottomBar::OnUpdate(WORD code, LPARAM lParam)
{
    auto textOf = [this](Control control) { return ControlOf<IText>(windows_[control].Get()); };
    auto sliderOf = [this](Control control) { return ControlOf<ISlider>(windows_[control].Get()); };
    // Texts arrive as the address of a zero-terminated wide text, copied here.
    const bool carriesText = code == 7 || code == 8 || code == 13 || code == 18;
    // A null lParam gives empty text rather than a read.
    const QString text = carriesText && lParam
        ? QString::fromUtf16(reinterpret_cast<const char16_t *>(lParam))
        : QString();
    switch (code) {
    case 4:
        if (auto slider = sliderOf(Brightness)) slider->SetValue(static_cast<int>(lParam));
        break;
    case 7: {
        // The first code 7 after a close shows the player controls. The current volume is then
        // sent with the same command that the Volume slider sends.
        if (!fileOpen_) {
            ShowGroup(PlayerGroup, true);
            fileOpen_ = true;
        }
        if (auto total = textOf(TotalTime)) total->SetText(text);
        int volume = 0;
        if (auto slider = sliderOf(Volume)) slider->GetValue(&volume);
        SendToMainWindow(BarWindow(), MAKEWPARAM(117, kBarNotify), volume);
        break;
    }
    case 8:
        if (auto playing = textOf(PlayingTime)) playing->SetText(text);
        break;
    case 9:
        if (auto slider = sliderOf(PlayingPosition)) slider->SetValue(static_cast<int>(lParam));
        break;
    case 10:
        SetButtonIcon(PlayPause, kPlayStop, ButtonState::Normal);
        break;
    case 11:
        SetButtonIcon(PlayPause, kPlayStart, ButtonState::Normal);
        if (auto playing = textOf(PlayingTime)) playing->SetText(QString::fromUtf16(kZeroTime));
        if (auto slider = sliderOf(PlayingPosition)) slider->SetValue(0);
        break;
    case 12:
        ShowGroup(PlayerGroup, false);
        // Clearing fileOpen_ lets the next code 7 show the player controls again.
        fileOpen_ = false;
        break;
    case 13:
        if (recordingTime_) recordingTime_->SetText(text);
        break;
    case 14:
        SetButtonIcon(Record, kRecordStop, ButtonState::Normal);
        if (windows_[RecordingTime]) windows_[RecordingTime]->Show(true);
        if (recordingTime_) {
            // The font size is divided by the scale factor; 15 at scale 1.5 gives 10.
            recordingTime_->SetTextFormat(QStringLiteral("Arial"), QString(), 900, 0, 5,
                15.0f / ScreenScaleFactor(), QStringLiteral("en-us"));
            recordingTime_->SetText(QString::fromUtf16(kZeroTime));
            recordingTime_->SetBorderColor(0, 0, 0, 0);
            recordingTime_->SetTextColor(1, 0, 0, 1);
        }
        break;
    case 15:
        // Settings is re-enabled here because a Record click that starts recording disables it.
        SetButtonIcon(Record, kRecordStart, ButtonState::Normal);
        if (windows_[RecordingTime]) windows_[RecordingTime]->Show(false);
        if (auto settings = ControlOf<IButton>(windows_[Settings].Get()))
            settings->SetState(ButtonState::Normal);
        break;
    case 16:
        // Any nonzero lParam enables Record, and zero disables it.
        if (auto record = ControlOf<IButton>(windows_[Record].Get()))
            record->SetState(lParam != 0 ? ButtonState::Normal : ButtonState::Disabled);
        break;
    case 18:
        if (auto slider = sliderOf(PlayingPosition)) slider->SetTitle(text);
        break;
    default:
        break;
    }
}

void WindowBottomBar::OnClick(Control control, WPARAM wParam, LPARAM lParam)
{
    IWindow *bar = BarWindow();
    auto buttonOf = [this](Control c) { return ControlOf<IButton>(windows_[c].Get()); };
    auto sliderValue = [this](Control c) {
        int value = 0;
        if (auto slider = ControlOf<ISlider>(windows_[c].Get())) slider->GetValue(&value);
        return value;
    };
    const WORD high = HIWORD(wParam);
    switch (control) {
    case Settings:
    case OpenFile:
    case AutoFocus:
    case WhiteBoard:
    case BlackBoard: {
        auto button = buttonOf(control);
        if (!button) return;
        button->SetState(ButtonState::Normal);
        // Each button is reset to Normal before its command is sent with the original lParam.
        const WORD command = control == Settings ? 96
            : control == OpenFile                ? 106
            : control == AutoFocus               ? 112
            : control == WhiteBoard              ? 104
                                                 : 105;
        SendToMainWindow(bar, MAKEWPARAM(command, 0), lParam);
        break;
    }
    case Record: {
        auto settings = buttonOf(Settings);
        if (!buttonOf(Record) || !settings) return;
        // Record's icon is left alone here and changes only when codes 14 and 15 arrive; the high
        // word is 1 to start and 0 to stop.
        if (HasIcon(Record, kRecordStart)) {
            SendToMainWindow(bar, MAKEWPARAM(97, 1), lParam);
            settings->SetState(ButtonState::Disabled);
        } else if (HasIcon(Record, kRecordStop)) {
            SendToMainWindow(bar, MAKEWPARAM(97, 0), lParam);
            settings->SetState(ButtonState::Normal);
        }
        break;
    }
    case ZoomOut:
        SendToMainWindow(bar, MAKEWPARAM(114, high), lParam);
        break;
    case ZoomIn:
        PostToMainWindow(bar, MAKEWPARAM(115, high), lParam);
        break;
    case Brightness:
        // The slider value travels in the high word, cut to 16 bits; rotate values up to 360 fit.
        PostToMainWindow(bar, MAKEWPARAM(113, static_cast<WORD>(sliderValue(Brightness))), lParam);
        break;
    case Rotate:
        PostToMainWindow(bar, MAKEWPARAM(98, static_cast<WORD>(sliderValue(Rotate))), lParam);
        break;
    case PlayPause:
        if (!buttonOf(PlayPause)) return;
        // Unlike Record, PlayPause swaps its icon at once and then sends the play or stop command.
        if (HasIcon(PlayPause, kPlayStart)) {
            SetButtonIcon(PlayPause, kPlayStop, ButtonState::Normal);
            SendToMainWindow(bar, MAKEWPARAM(108, 0), lParam);
        } else if (HasIcon(PlayPause, kPlayStop)) {
            SetButtonIcon(PlayPause, kPlayStart, ButtonState::Normal);
            SendToMainWindow(bar, MAKEWPARAM(109, 0), lParam);
        }
        break;
    case PlayingPosition:
        // The position value goes in lParam, and the low word of the incoming wParam becomes the
        // high word.
        SendToMainWindow(bar, MAKEWPARAM(116, LOWORD(wParam)), sliderValue(PlayingPosition));
        break;
    case Volume:
        SendToMainWindow(bar, MAKEWPARAM(117, LOWORD(wParam)), sliderValue(Volume));
        break;
    case DrawingSize:
        // The drawing-size dialog's command is forwarded unchanged.
        SendToMainWindow(bar, wParam, lParam);
        break;
    default:
        break;
    }
}

HRESULT WindowBottomBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kBarNotify) {
        OnUpdate(HIWORD(wParam), lParam);
        return S_OK;
    }
    // lParam is only compared as a window pointer and never dereferenced before it matches a
    // control.
    auto *window = reinterpret_cast<IWindow *>(lParam);
    for (int control = 0; control < kCount; ++control)
        if (window && windows_[control].Get() == window) {
            OnClick(static_cast<Control>(control), wParam, lParam);
            return S_OK;
        }
    // Commands from unknown windows are still reported handled, so DefWindowProc never sees them.
    return S_OK;
}

} // namespace Zivi
