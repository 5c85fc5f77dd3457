/*
 * Runs the interval-timer dialog as a framework message handler whose settings and run state live
 * in the host's IntervalTimerState, not in the dialog. The kFieldControls table ties each model
 * field to its edit and spin controls; typing, spinning and Run/Pause go through the model
 * functions, and the dialog then redraws from the state. A one-second timer drives AdvanceTick,
 * which asks the host for each snapshot, and OnDestroy stops the timer and returns the run to
 * idle. OpenIntervalTimerDialog and CloseIntervalTimerDialog keep at most one dialog per host
 * through state.dialog.
 */
#include "ui/interval_timer/interval_timer_dialog.h"

#include "platform/dialog_controls/dialog_item.h"
#include "platform/dialog_controls/edit_box.h"
#include "platform/dialog_controls/fitted_text.h"
#include "platform/dialog_controls/progress_bar.h"
#include "platform/dialog_controls/push_button.h"
#include "platform/dialog_controls/spin_control.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"
#include "settings/text_table.h"
#include "base/shared_object.h"
#include "shell/framework/window_factory.h"
#include "shell/framework/window_message_handler.h"
#include "ui/dialogs/message_box.h"
#include "ui/interval_timer/interval_timer_model.h"
#include "ui/interval_timer/interval_timer_template.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {

    // The dialog's only timer; WM_TIMER with any other id is passed on unhandled.
    constexpr std::uintptr_t kTickTimer = 0;
    constexpr UINT kTickMilliseconds = 1000;
    // Labels start at 9 points and shrink to fit their control, but not below this.
    constexpr int kLabelPoints = 9;
    constexpr int kSmallestLabelPoints = 4;
    // At most this many characters of an edit are read back when the user types.
    constexpr int kTypedCharacters = 16;

    // Ties a model field to its edit and spin control ids; FieldOfEdit and FieldOfSpin search it
    // and give null for any other id.
    struct FieldControls {
        TimerField field;
        int edit;
        int spin;
    };
    constexpr FieldControls kFieldControls[] = {
        { TimerField::Hours, kHoursEdit, kHoursSpin },
        { TimerField::Minutes, kMinutesEdit, kMinutesSpin },
        { TimerField::Seconds, kSecondsEdit, kSecondsSpin },
        { TimerField::Count, kCountEdit, kCountSpin },
    };

    struct LabelText {
        int control;
        const char16_t *key;
    };
    // The run/pause button is listed so its first caption is fitted like the labels; ShowRunning
    // later rewrites it without fitting.
    constexpr LabelText kLabels[] = {
        { kIntervalLabel, u"gUh-Ij-Wa5.title" },
        { kHoursLabel, u"jRD-MR-XuB.title" },
        { kMinutesLabel, u"k9W-bp-SKk.title" },
        { kSecondsLabel, u"cjg-xj-usJ.title" },
        { kCountLabel, u"dV1-uc-Wh9.title" },
        { kRequiredTimeLabel, u"pfg-mb-dAq.title" },
        { kProgressLabel, u"N1r-Cf-mRY.title" },
        { kRunPauseButton, u"8dT-Sj-gZQ.title" },
    };
    constexpr const char16_t *kCaptionKey = u"vAh-k0-CfV.title";
    constexpr const char16_t *kRunKey = u"8dT-Sj-gZQ.title";
    constexpr const char16_t *kPauseKey = u"8dT-Sj-gZQ.alternateTitle";
    constexpr const char16_t *kRequiredTimeFormatKey = u"%d hours %d minutes %d seconds";
    constexpr const char16_t *kStopQuestionKey = u"Will Stop Self Timer ?";

    // No fallback text is applied here; whatever the table returns is shown.
    QString Text(const char16_t *key)
    {
        return LookupText(QStringView(key));
    }

    const FieldControls *FieldOfEdit(int id)
    {
        for (const FieldControls &controls : kFieldControls)
            if (controls.edit == id) return &controls;
        return nullptr;
    }

    const FieldControls *FieldOfSpin(int id)
    {
        for (const FieldControls &controls : kFieldControls)
            if (controls.spin == id) return &controls;
        return nullptr;
    }

    // The framework keeps each of its windows' objects in the native window's user data;
    // a window of another class is no owner the factory can take.
    IWindow *WindowObjectOf(HWND hwnd)
    {
        if (!Platform::IsWindow(hwnd) || hwnd->Class().name != kWindowClassName) return nullptr;
        return static_cast<IWindow *>(hwnd->UserData());
    }

    // One object per opening. host_ is not owned and must outlive the window; ticking_ stops a
    // tick from starting inside another, and destroyed_ lets code returning from a nested message
    // loop see that the window is gone.
    class IntervalTimerDialog : public DialogMessageHandler {
    public:
        using Interfaces = InterfaceList<IWindowMessageHandler>;

        HRESULT OnMessageReceived(
            IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
        HRESULT OnInitDialog(WPARAM wParam) override;
        HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;
        HRESULT OnClose() override;
        HRESULT OnDestroy() override;

    protected:
        explicit IntervalTimerDialog(IIntervalTimerHost *host)
            : host_(host)
        {
        }
        ~IntervalTimerDialog() override = default;

    private:
        HWND Dialog() const { return WindowHandle(); }
        IntervalTimerState &State() const { return host_->TimerState(); }

        void ShowField(const FieldControls &controls);
        void Refresh();
        void ShowRunning(bool running);
        void ShowProgress();
        void OnSpin(WORD code, LPARAM spin);
        void OnTick();

        IIntervalTimerHost *host_;
        bool ticking_ = false;
        bool destroyed_ = false;
    };

    HRESULT IntervalTimerDialog::OnMessageReceived(
        IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
    {
        switch (message) {
        case WM_TIMER:
            if (wParam != kTickTimer) return E_NOTIMPL;
            OnTick();
            *result = 0;
            return S_OK;
        case Platform::WM_VSCROLL:
            OnSpin(LOWORD(wParam), lParam);
            *result = 0;
            return S_OK;
        default:
            return DialogMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
        }
    }

    // Each opening starts idle with nothing elapsed, while the interval, the count and the
    // position kept in the host carry over from earlier openings.
    HRESULT IntervalTimerDialog::OnInitDialog(WPARAM)
    {
        HWND dialog = Dialog();
        IntervalTimerState &state = State();
        Platform::SetWindowText(dialog, Text(kCaptionKey));
        for (const LabelText &label : kLabels)
            Platform::SetDialogItemTextFitted(
                dialog, label.control, Text(label.key), kLabelPoints, kSmallestLabelPoints);
        state.elapsed = 0;
        state.runState = kTimerIdle;
        Platform::MoveWindowTo(dialog, state.position.x, state.position.y);
        for (const FieldControls &controls : kFieldControls)
            ShowField(controls);
        // A 0 to 100 range lets ProgressPercent's value go straight to the bar.
        Platform::SetProgressBarRange(dialog, kProgressBar, 0, 100);
        Platform::SetProgressBarPosition(dialog, kProgressBar, 0);
        ShowRunning(false);
        // Settings kept from an earlier opening may not allow a run.
        Refresh();
        return S_OK;
    }

    void IntervalTimerDialog::ShowField(const FieldControls &controls)
    {
        Platform::SetDialogItemText(
            Dialog(), controls.edit, TimerFieldText(State(), controls.field));
    }

    // Shows the settings as they stand: Run enabled only when RunAllowed agrees, the required
    // time, the shots done as "0/count" ("0/10" for the defaults) and the count-down from the full
    // total.
    void IntervalTimerDialog::Refresh()
    {
        HWND dialog = Dialog();
        const IntervalTimerState &state = State();
        const std::int64_t total = TotalSeconds(state);
        Platform::EnableDialogItem(dialog, kRunPauseButton, RunAllowed(state));
        Platform::SetDialogItemText(
            dialog, kRequiredTimeText, RequiredTimeText(total, Text(kRequiredTimeFormatKey)));
        Platform::SetDialogItemText(
            dialog, kShotsDoneText, QStringLiteral("0/%1").arg(state.totalCount));
        Platform::SetDialogItemText(dialog, kCountDownText, CountDownText(total));
    }

    // While a run goes on, every edit and spin is disabled, so the fields cannot change under the
    // timer.
    void IntervalTimerDialog::ShowRunning(bool running)
    {
        HWND dialog = Dialog();
        Platform::SetDialogItemText(dialog, kRunPauseButton, Text(running ? kPauseKey : kRunKey));
        for (const FieldControls &controls : kFieldControls) {
            Platform::EnableDialogItem(dialog, controls.edit, !running);
            Platform::EnableDialogItem(dialog, controls.spin, !running);
        }
    }

    // The count-down shows what is left of the total: with a total of 60 and 6 seconds elapsed it
    // is fed 54.
    void IntervalTimerDialog::ShowProgress()
    {
        HWND dialog = Dialog();
        const IntervalTimerState &state = State();
        Platform::SetProgressBarPosition(dialog, kProgressBar, ProgressPercent(state));
        Platform::SetDialogItemText(dialog, kShotsDoneText, ShotsDoneText(state));
        Platform::SetDialogItemText(
            dialog, kCountDownText, CountDownText(TotalSeconds(state) - state.elapsed));
    }

    HRESULT IntervalTimerDialog::OnCommand(WPARAM wParam, LPARAM)
    {
        HWND dialog = Dialog();
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (const FieldControls *controls = FieldOfEdit(id);
            controls && code == Platform::EN_CHANGE) {
            // Only the user's typing arrives here: the program's own writes to an edit send
            // nothing, so writing back the limit does not come round again.
            const QString typed = Platform::GetDialogItemText(dialog, id, kTypedCharacters);
            // When TypeTimerField answers true the edit is overwritten with the field's limit;
            // either way Refresh redraws the totals and Run's enabled state.
            if (TypeTimerField(State(), controls->field, typed))
                Platform::SetDialogItemText(
                    dialog, id, QString::number(TimerFieldLimit(controls->field)));
            Refresh();
            return S_OK;
        }
        if (id == kRunPauseButton && code == Platform::BN_CLICKED) {
            // Only Started sets the timer; Ignored leaves the captions and the timer as they are.
            switch (PressRunPause(State())) {
            case RunPauseOutcome::Started:
                // The same timer id replaces a timer still ticking from a paused run.
                Platform::SetTimer(dialog, kTickTimer, kTickMilliseconds);
                ShowRunning(true);
                break;
            case RunPauseOutcome::Resumed:
                ShowRunning(true);
                break;
            case RunPauseOutcome::Paused:
                ShowRunning(false);
                break;
            case RunPauseOutcome::Ignored:
                break;
            }
            return S_OK;
        }
        // Any other command is taken as handled and does nothing.
        return S_OK;
    }

    void IntervalTimerDialog::OnSpin(WORD code, LPARAM spin)
    {
        // Only single steps change a field; other scroll codes from a spin are ignored.
        if (code != Platform::SB_LINEUP && code != Platform::SB_LINEDOWN) return;
        // The spin's item id, looked up from its handle, finds the field; a spin of no field does
        // nothing.
        const FieldControls *controls = FieldOfSpin(Platform::DialogItemId(Dialog(), spin));
        if (!controls) return;
        SpinTimerField(State(), controls->field, code == Platform::SB_LINEUP);
        ShowField(*controls);
        Refresh();
    }

    void IntervalTimerDialog::OnTick()
    {
        // A snapshot's error box runs a nested loop in which the timer goes on firing; the
        // series waits for the answer instead of counting seconds under it.
        if (ticking_) return;
        ticking_ = true;
        // A failed shot is told to the user by the host; the series goes on.
        const bool finished = AdvanceTick(State(), [this] { host_->TakeIntervalSnapshot(); });
        // The snapshot may have run a nested loop in which the window was destroyed; then the
        // dialog's controls are not touched.
        if (!destroyed_) {
            if (finished) {
                Platform::KillTimer(Dialog(), kTickTimer);
                ShowRunning(false);
            }
            ShowProgress();
        }
        ticking_ = false;
    }

    HRESULT IntervalTimerDialog::OnClose()
    {
        HWND dialog = Dialog();
        // Only a running series asks before closing; No, or closing the box, keeps the dialog
        // open. The question box's own loop may let the window be destroyed meanwhile, which
        // destroyed_ catches below.
        if (State().runState == kTimerRunning
            && ShowMessageBox(dialog, Text(kStopQuestionKey), false) != kMessageBoxOk)
            return S_OK;
        // The host forgets the dialog and the run when the window goes (OnDestroy).
        if (!destroyed_) Platform::DestroyWindow(dialog);
        return S_OK;
    }

    HRESULT IntervalTimerDialog::OnDestroy()
    {
        destroyed_ = true;
        HWND dialog = Dialog();
        Platform::KillTimer(dialog, kTickTimer);
        IntervalTimerState &state = State();
        // The handle is cleared only while it names this window, so a handle stored for another
        // dialog is left alone.
        if (state.dialog == dialog) state.dialog = nullptr;
        state.elapsed = 0;
        state.runState = kTimerIdle;
        return S_OK;
    }

} // namespace

HRESULT OpenIntervalTimerDialog(HWND owner, IIntervalTimerHost *host)
{
    // A null host gives E_POINTER, and S_FALSE comes back while the stored handle is still a live
    // window.
    if (!host) return E_POINTER;
    IntervalTimerState &state = host->TimerState();
    // A stored handle that is no longer a window is cleared and a new dialog is opened.
    if (state.dialog) {
        if (Platform::IsWindow(state.dialog)) return S_FALSE;
        state.dialog = nullptr; // a handle left from a dialog that is gone
    }
    RegisterIntervalTimerTemplate();
    ComPtr<IntervalTimerDialog> handler;
    HRESULT hr = SharedObject<IntervalTimerDialog>::CreateObject(&handler, host);
    if (FAILED(hr)) return hr;
    ComPtr<IWindowFactory> factory;
    hr = GetSharedWindowFactory(factory.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IWindow> window;
    // The owner's framework object is passed when the owner is a framework window, otherwise null.
    hr = factory->CreateDialogWindow(
        kIntervalTimerTemplate, handler.Get(), WindowObjectOf(owner), window.Put());
    // On any failure state.dialog stays null, so a later call tries again.
    if (FAILED(hr)) return hr;
    window->GetWindowHandle(&state.dialog);
    window->Show(true);
    return S_OK;
}

void CloseIntervalTimerDialog(IIntervalTimerHost *host)
{
    if (!host) return;
    HWND dialog = host->TimerState().dialog;
    // OnDestroy resets the same fields when the window goes; the resets below also cover a handle
    // that was stale or already gone.
    if (dialog && Platform::IsWindow(dialog)) Platform::DestroyWindow(dialog);
    IntervalTimerState &state = host->TimerState();
    state.dialog = nullptr;
    state.elapsed = 0;
    state.runState = kTimerIdle;
}

} // namespace Zivi
