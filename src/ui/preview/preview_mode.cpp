// Switching between the live, playback and drawing pages, and the question before leaving a
// page while a recording or an interval-timer series runs.
#include <vector>

#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "settings/text_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/interval_timer/interval_timer_dialog.h"
#include "ui/preview/window_preview.h"

namespace Zivi {

namespace {

Platform::ColorF StoredBoardColor()
{
    std::uint32_t value = 0;
    // When the setting cannot be read, the board falls back to black.
    if (ReadSettingDword(SettingNames::kHorverBorderColor, &value) != kSettingsOk) return WindowPreview::kPageBlack;
    const SettingColor color = UnpackSettingColor(value);
    return {color.red, color.green, color.blue, color.alpha};
}

} // namespace

HRESULT WindowPreview::SetMode(int mode)
{
    std::vector<Platform::Point2F> points;
    OperationKind kind = OperationKind::None;
    QString path;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (current_) {
        // The operation in progress and the canvas size are read from the old page before it is
        // hidden, so the new page can take the operation over.
        current_->Device().GetCurrentOperation(&points, &kind, &path);
        width = current_->Device().CanvasWidth();
        height = current_->Device().CanvasHeight();
    }

    CPreview *next = nullptr;
    switch (mode) {
    case kModeLive:
        // Each mode first hides the current page. The live page then shows with a third argument
        // of 1, and the other two pages with 0.
        if (current_) current_->SetVideoMode(0, nullptr, 0);
        ApplySettings();
        if (live_) {
            live_->SetVideoMode(1, &kPageBlack, 1);
            live_->Device().Present();
        }
        next = live_.Get();
        break;
    case kModePlayback:
        if (current_) current_->SetVideoMode(0, nullptr, 0);
        if (live_) live_->CloseDevice();
        if (playback_) {
            SizePageBeforeShowing(playback_.Get());
            playback_->SetVideoMode(1, &kPageBlack, 0);
            playback_->Device().Present();
        }
        next = playback_.Get();
        break;
    case kModeDrawing: {
        if (current_) current_->SetVideoMode(0, nullptr, 0);
        if (live_) live_->CloseDevice();
        const Platform::ColorF board = StoredBoardColor();
        if (board_) {
            SizePageBeforeShowing(board_.Get());
            board_->SetVideoMode(1, &board, 0);
            board_->Device().Present();
        }
        next = board_.Get();
        break;
    }
    default:
        // An unknown mode keeps the page and gives it its operation back.
        next = current_.Get();
        break;
    }
    // When the chosen page does not exist, current_ stays the old page and gets no operation back,
    // but mode_ is still changed.
    if (next) {
        current_ = ComPtr<CPreview>(next);
        current_->Device().RestoreOperation(std::move(points), kind, tool_, path, width, height);
    }
    mode_ = mode;
    return S_OK;
}

int WindowPreview::ConfirmLeave()
{
    // Stopping a recording is asked about first. The timer question comes only when nothing is
    // recording, so at most one question is shown.
    if (recording_) {
        // A return of 1 means stay on the page, and nothing is stopped.
        if (ShowMessageBox(MainHandle(), LookupText(u"Will you stop recording ?"), false) != kMessageBoxOk) return 1;
    } else if (timer_.runState == kTimerRunning) {
        if (ShowMessageBox(MainHandle(), LookupText(u"Will Stop Self Timer ?"), false) != kMessageBoxOk) return 1;
    }
    // Once confirmed, or when nothing was running, the dialog is closed and both the recording and
    // the timer are marked stopped.
    CloseIntervalTimerDialog(this);
    recording_ = false;
    timer_.runState = kTimerIdle;
    return 0;
}

} // namespace Zivi
