// WindowBottomBar: the camera and player controls below the preview, one group per mode:
// live (settings, record, auto focus, zoom, brightness, rotation), open file, the player
// (play/pause, times, position, volume) and drawing (aspect-ratio label, drawing-size list,
// white and black board).
#pragma once

#include <array>

#include "shell/layout/layout_interfaces.h"
#include "ui/bars/bar_base.h"
#include "ui/interfaces/pane_interfaces.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

// The name is declared here, but none of the code shown reads or writes it.
inline constexpr const char16_t *kVolumeValueName = u"VolumeValue";

class WindowBottomBar : public BarBase, public IWindowBar {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild, IInitializable,
        IWindowBar, WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    enum Control {
        Settings,
        Record,
        RecordingTime,
        AutoFocus,
        ZoomOut,
        ZoomIn,
        Brightness,
        Rotate,
        OpenFile,
        PlayPause,
        PlayingTime,
        PlayingPosition,
        TotalTime,
        Volume,
        AspectRatio,
        DrawingSize,
        WhiteBoard,
        BlackBoard,
        kCount
    };
    // Indexes layouts_, one linear layout per mode group; kGroupCount is the size.
    enum Group { LiveGroup, OpenGroup, PlayerGroup, DrawingGroup, kGroupCount };

    HRESULT Initialize() override;
    HRESULT SetMode(int mode) override;
    HRESULT OnCreate() override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Returns null until the control for that slot has been created; kCount is not a valid
    // argument.
    WindowApiHelpers::IWindow *ControlWindow(Control control) const
    {
        return windows_[control].Get();
    }
    bool FileOpen() const { return fileOpen_; }
    int Mode() const { return mode_; }

protected:
    // Protected, so the bar can't be constructed or destroyed directly from outside its class
    // hierarchy.
    WindowBottomBar() = default;
    ~WindowBottomBar() override = default;

private:
    HRESULT BuildLayouts();
    void ShowGroup(Group group, bool visible);
    void OnUpdate(WORD code, LPARAM lParam);
    void OnClick(Control control, WPARAM wParam, LPARAM lParam);
    void SetButtonIcon(Control control, const char16_t *icon, ButtonState state);
    bool HasIcon(Control control, const char16_t *icon) const;
    void SendPause();

    // One slot per Control, each null until created.
    std::array<ComPtr<WindowApiHelpers::IWindow>, kCount> windows_;
    std::array<ComPtr<WindowApiHelpers::ILinearLayout>, kGroupCount> layouts_;
    ComPtr<IText> recordingTime_;
    // The volume starts at 50.0f unless something sets it later.
    float volume_ = 50.0f;
    bool fileOpen_ = false;
    int mode_ = 0;
    bool built_ = false;
};

} // namespace Zivi
