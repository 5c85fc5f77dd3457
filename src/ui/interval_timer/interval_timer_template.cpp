/*
 * Builds the interval timer dialog's controls at run time and registers them as template
 * kIntervalTimerTemplate. Build places each control from dialog-unit coordinates converted to
 * pixels. RegisterIntervalTimerTemplate hands Build and the dialog's size to the platform just
 * once per process.
 */
#include "ui/interval_timer/interval_timer_template.h"

#include <mutex>

#include "platform/dialog_controls/dialog_units.h"
#include "platform/dialog_controls/edit_box.h"
#include "platform/dialog_controls/progress_bar.h"
#include "platform/dialog_controls/push_button.h"
#include "platform/dialog_controls/spin_control.h"
#include "platform/dialog_controls/static_text.h"
#include "platform/window/window_api.h"

namespace Zivi {

namespace {

    RECT Pixels(int x, int y, int width, int height)
    {
        return Platform::DialogTemplatePixels(x, y, width, height);
    }

    // One row of the dialog: an edit, the spin on its right, and an optional label after the spin.
    // The coordinates and widths are in dialog units.
    struct EditWithSpin {
        int edit;
        int spin;
        int label;
        int x; // left of the edit
        int y;
        int editWidth;
        int labelWidth;
    };

    // The three interval fields sit side by side at y 20. The count sits below them at y 38 and
    // has label 0, so its row gets no label.
    constexpr EditWithSpin kRows[] = {
        { kHoursEdit, kHoursSpin, kHoursLabel, 7, 20, 22, 32 },
        { kMinutesEdit, kMinutesSpin, kMinutesLabel, 77, 20, 22, 32 },
        { kSecondsEdit, kSecondsSpin, kSecondsLabel, 147, 20, 22, 32 },
        { kCountEdit, kCountSpin, 0, 77, 38, 28, 0 },
    };

    void Build(HWND dialog)
    {
        // Each spin starts at the edit's right edge and is 9 units wide. Each label starts 11
        // units after the edit's right edge, which leaves 2 units past the spin: for hours the
        // edit spans 7–29, the spin 29–38 and the label starts at 40.
        for (const EditWithSpin &row : kRows) {
            Platform::CreateEditBox(
                dialog, row.edit, Pixels(row.x, row.y, row.editWidth, 12), true);
            Platform::CreateSpinControl(
                dialog, row.spin, Pixels(row.x + row.editWidth, row.y, 9, 12));
            // A label id of 0 means the row has no label.
            if (row.label)
                Platform::CreateStaticText(dialog, row.label,
                    Pixels(row.x + row.editWidth + 11, row.y + 1, row.labelWidth, 10));
        }
        Platform::CreateStaticText(dialog, kIntervalLabel, Pixels(7, 7, 100, 10));
        Platform::CreateStaticText(dialog, kCountLabel, Pixels(7, 39, 68, 10));
        Platform::CreateStaticText(dialog, kRequiredTimeLabel, Pixels(7, 57, 68, 10));
        Platform::CreateStaticText(dialog, kRequiredTimeText, Pixels(77, 57, 140, 10));
        Platform::CreateStaticText(dialog, kProgressLabel, Pixels(7, 73, 68, 10));
        Platform::CreateStaticText(dialog, kShotsDoneText, Pixels(77, 73, 60, 10));
        Platform::CreateStaticText(dialog, kCountDownText, Pixels(157, 73, 60, 10));
        Platform::CreateProgressBar(dialog, kProgressBar, Pixels(7, 87, 210, 10));
        Platform::CreatePushButton(dialog, kRunPauseButton, Pixels(84, 104, 56, 14));
    }

} // namespace

void RegisterIntervalTimerTemplate()
{
    // The function may be called before every creation, but the template is registered only on the
    // first call.
    static std::once_flag once;
    std::call_once(once, [] {
        // A rectangle at the origin is converted so that its right and bottom serve as the
        // dialog's width and height in pixels.
        const RECT size = Pixels(0, 0, 224, 126);
        // No WS_CHILD: the dialog is a window of its own, owned by its parent.
        Platform::RegisterDialogTemplate(kIntervalTimerTemplate, size.right, size.bottom, &Build);
    });
}

} // namespace Zivi
