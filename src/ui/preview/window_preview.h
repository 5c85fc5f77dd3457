// WindowPreview: the central pane and the program's coordinator. It owns the three pages
// (the live camera, playback and the drawing board), each a capture object with its own
// draw device; one is current and gets the pane's input and paints the pane. It switches
// the modes, turns mouse, pen, touch and eraser input into draw-device calls, carries out
// the bars' commands, runs the settings, interval-timer, font and file dialogs and keeps the
// settings that belong to it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <mutex>
#include <thread>

#include "drawing/operations/font_record.h"
#include "media/capture/capture_object.h"
#include "media/capture/live_source.h"
#include "media/devices/device_interfaces.h"
#include "media/playback/playback_source.h"
#include "platform/recording/recording_repair.h"
#include "platform/stylus/real_time_stylus.h"
#include "platform/stylus/sync_event_handler.h"
#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"
#include "shell/layout/layout_interfaces.h"
#include "ui/interfaces/interval_timer_host.h"
#include "media/devices/audio_interfaces.h"
#include "ui/interfaces/pane_interfaces.h"
#include "ui/interfaces/settings_dialog_host.h"
#include "ui/interfaces/shortcuts.h"
#include "ui/settings_dialog/language_entries.h"

namespace Zivi {

// The commands the pane carries out itself (besides those the router turns into calls).
namespace PreviewCommand {
enum : WORD {
    kUndo = 32,
    kRedo = 33,
    kSnapshot = 34,
    kImportImage = 35,
    kExportImage = 36,
    kFlipHorizontal = 39,
    kFlipVertical = 40,
    kIntervalTimer = 41,
    kFirstTool = 64,
    kEraseAll = 67,
    kCutOut = 73,
    kDuplicate = 74,
    kNoTool = 75,
    kEndOperation = kCommandEndOperation,
    kTextFont = 102,
    kWhiteBoard = 104,
    kBlackBoard = 105,
    kOpenFile = 106,
    kDrawingSize = 107,
    kPlay = 108,
    kPause = 109,
    kAutoFocus = 112,
    kBrightness = 113,
    kZoomOut = 114,
    kZoomIn = 115,
    kSeek = 116,
    kVolume = 117,
    kBarNotify = 144,
};
} // namespace PreviewCommand

// A stylus position in 0.01 mm as window pixels at the window's DPI (96 when not positive).
Platform::Point2F StylusToPixels(LONG x, LONG y, double dpi);

class WindowPreview : public WindowApiHelpers::IWindowLayoutChild,
                      public IInitializable,
                      public IWindowPreview,
                      public WindowApiHelpers::WindowMessageHandler,
                      public Platform::ISyncEventHandlerRTS,
                      public IIntervalTimerHost,
                      public ISettingsDialogHost,
                      public IDeviceChangeListener,
                      public IAudioChangeListener {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild, IInitializable, IWindowPreview,
        WindowApiHelpers::IWindowMessageHandler, IDeviceChangeListener>;
    DOCUVIO_UNKNOWN_OVERRIDES

    // --- IWindowLayoutChild ---
    HRESULT SetLayoutHost(WindowApiHelpers::IWindow *host) override;
    // Closes the pages: their window is going away.
    HRESULT ReleaseLayout() override;

    // --- IInitializable: reads the settings ---
    HRESULT Initialize() override;

    // --- IWindowPreview ---
    // Runs the settings dialog; after "Start Preview" opens the camera chosen there and
    // lets the current page leave its freeze.
    HRESULT OpenSettings() override;
    HRESULT StartRecording() override;
    HRESULT StopRecording() override;
    HRESULT SetRotation(float degrees) override;
    HRESULT SetZoom(float factor) override;
    HRESULT SetFillColor(const Platform::ColorF &color) override;
    HRESULT SetLineColor(const Platform::ColorF &color) override;
    HRESULT SetStrokeWidth(float width) override;
    int ConfirmLeave() override;
    HRESULT SetMode(int mode) override;
    HRESULT SetFreeze(bool freeze) override;
    HRESULT Reserved() override;
    // Opens the selected camera in its current format on the live page, with the selected
    // microphone for recordings, then sets its power-line frequency from the flicker setting.
    HRESULT ApplySettings() override;

    // --- IDeviceChangeListener: a camera came or went ---
    // A removed current camera closes the live page; an arriving camera opens when none is
    // open. In live mode the camera is chosen and opened again.
    HRESULT OnDeviceChange(int index, int change, IDeviceInfo *device) override;

    // --- IAudioChangeListener: a microphone came or went ---
    // A removed selected microphone gives way to the first; the live page records with the
    // selection.
    HRESULT OnAudioDeviceChange(int index, int change) override;

    // --- messages ---
    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT *result) override;
    HRESULT OnLeftMouseButtonDown(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonUp(Platform::Point2F point) override;
    HRESULT OnMouseMove(Platform::Point2F point) override;
    HRESULT OnMouseEnter(Platform::Point2F point) override;
    HRESULT OnMouseLeave() override;
    HRESULT OnEraseBackground() override;
    HRESULT OnRender() override;
    HRESULT OnSize(WORD width, WORD height) override;
    HRESULT OnCreate() override;
    HRESULT OnClose() override;
    HRESULT OnKeyDown(WPARAM virtualKey) override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    // --- stylus input: pen, eraser, touch and mouse presses ---
    HRESULT OnStylusDown(const Platform::StylusInfo &info, ULONG packetValues, const LONG *packet) override;
    HRESULT OnStylusPackets(const Platform::StylusInfo &info, ULONG packetCount, ULONG bufferLength,
                            const LONG *buffer) override;
    HRESULT OnStylusUp(const Platform::StylusInfo &info, ULONG packetValues, const LONG *packet) override;

    // --- IIntervalTimerHost ---
    IntervalTimerState &TimerState() override { return timer_; }
    HRESULT TakeIntervalSnapshot() override;

    // --- ISettingsDialogHost ---
    SettingsDialogState &SettingsState() override { return settings_; }
    IDeviceEnumerator *CameraList() override;
    AudioEnumerator *MicrophoneList() override;

    // --- state, for the bars' tests and the start-up ---
    int Mode() const { return mode_; }
    int Tool() const { return tool_; }
    CPreview *CurrentSource() const { return current_.Get(); }
    CPreview *BoardSource() const { return board_.Get(); }
    CPreview *LiveSource() const { return live_.Get(); }
    CPreview *PlaybackSource() const { return playback_.Get(); }
    const FontRecord &TextFont() const { return font_; }
    const QString &SavedFontFace() const { return fontFace_; }
    float SavedFontSize() const { return fontSize_; }
    const QString &RecordFolder() const { return settings_.recordFolder; }
    const QString &ImportExportFolder() const { return importExportFolder_; }
    int LanguageIndex() const { return settings_.languageIndex; }
    int VideoDevice() const { return settings_.videoDevice; }
    int AudioDevice() const { return settings_.audioDevice; }
    bool Recording() const { return recording_; }
    void SetRecordingFlag(bool recording) { recording_ = recording; }

    // The colour of the live and playback pages around the picture, and the board's when
    // none is stored.
    static constexpr Platform::ColorF kPageBlack {0, 0, 0, 1};

    // The start-up routine: makes the three pages for the window, presenting to its surface,
    // and hands them to the window thread.
    HRESULT StartUp(HWND window, std::shared_ptr<Platform::PresentSurface> surface);

protected:
    WindowPreview();
    ~WindowPreview() override;

private:
    struct StartedSources;

    HWND PaneHandle() const;
    HWND MainHandle() const;
    // Takes the pages the start-up routine made (window thread).
    void AdoptSources();
    // Logs each recording finalised after a crash and tells the user of the last.
    void ReportRepairs(const std::vector<Platform::RecordingRepair> &repairs);
    void JoinStartUp();
    // Chooses the camera and its format from the stored choice (at start-up and after a
    // camera came or went).
    void SelectStoredCamera();
    void StopDeviceChanges();
    void FillFontRecord();
    void AttachStylus();
    void DetachStylus();
    HRESULT StylusPress(const Platform::StylusInfo &info, ULONG packetValues, const LONG *packet, bool down);
    // The position of a packet (x and y first) in window pixels.
    Platform::Point2F StylusPoint(const LONG *values) const;
    HRESULT Snapshot();
    // A picture that could not be written (a snapshot into its folder, an export to its
    // file) is told on the top bar.
    void ReportNotSaved(const QString &where);
    HRESULT ImportImage();
    HRESULT ExportImage();
    HRESULT OpenFile();
    HRESULT ChooseTextFont();
    HRESULT OpenIntervalTimer(LPARAM point);
    void SetBoardColor(float value);
    void StoreImportExportFolder(const QString &path);
    // Every page's draw device.
    template <class F> void ForEachDevice(F &&f)
    {
        for (CPreview *source : std::initializer_list<CPreview *> {board_.Get(), live_.Get(), playback_.Get()})
            if (source) f(source->Device());
    }

    // Sizes a page that start-up left unsized, before it is first shown.
    void SizePageBeforeShowing(CPreview *page);

    ComPtr<WindowApiHelpers::IWindow> layoutHost_;
    ComPtr<Platform::RealTimeStylus> stylus_;
    ComPtr<Platform::CSyncEventHandlerRTS> stylusPlugin_;
    ComPtr<CPreview> board_;
    ComPtr<DShowPreview> live_;
    ComPtr<DShowPlay> playback_;
    ComPtr<CPreview> current_;
    // Pages not yet sized for the window: at start-up on the live page only the live page is
    // sized, since making the other pages' canvases would hold back the first camera picture.
    std::vector<CPreview *> unsizedPages_;

    SettingsDialogState settings_;
    QString startUpRecordFolder_; // the start-up thread's copy
    QString importExportFolder_;
    int mode_ = kModeLive;
    FontRecord font_ {};
    float fontSize_ = 48.0f;
    QString fontFace_ = QStringLiteral("Calibri");
    IntervalTimerState timer_;
    int tool_ = 0;
    bool recording_ = false;
    bool listening_ = false; // registered with the camera list
    bool listeningToMicrophones_ = false;

    // The start-up thread, joined before the pane lets go of its window, and the pages it
    // made, waiting for the window thread.
    std::thread startUpThread_;
    std::mutex startedLock_;
    std::unique_ptr<StartedSources> started_;
};

} // namespace Zivi
