/*
 * Creates a progress bar dialog control and sets and reads its range and position. Each function
 * finds the bar by control number and returns false, or 0, when the control is missing or is not a
 * progress bar.
 */
#include "platform/dialog_controls/progress_bar.h"

#include <QProgressBar>
#include <algorithm>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/window/native_window.h"

namespace Platform {

namespace {

    QProgressBar *Find(HWND dialog, int id)
    {
        // qobject_cast gives null for a control of another kind, so a number that names an edit or
        // a button reads as no bar.
        return qobject_cast<QProgressBar *>(FindDialogItem(dialog, id));
    }

} // namespace

bool CreateProgressBar(HWND dialog, int id, const RECT &pixels)
{
    if (!CanAddDialogItem(dialog, id)) return false;
    auto *bar = new QProgressBar(dialog);
    // Starts at 0 to 100 with no percentage text drawn on the bar.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    PlaceNewDialogItem(bar, id, pixels);
    return true;
}

bool SetProgressBarRange(HWND dialog, int id, int minimum, int maximum)
{
    QProgressBar *bar = Find(dialog, id);
    // A reversed range is refused; an equal minimum and maximum is accepted.
    if (!bar || maximum < minimum) return false;
    bar->setRange(minimum, maximum);
    return true;
}

bool SetProgressBarPosition(HWND dialog, int id, int position)
{
    QProgressBar *bar = Find(dialog, id);
    if (!bar) return false;
    // The toolkit's bar ignores an out-of-range value; the native one holds it at the end.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    return true;
}

int ProgressBarPosition(HWND dialog, int id)
{
    QProgressBar *bar = Find(dialog, id);
    // 0 doubles as the answer for a missing bar, so it cannot be told from a real position of 0.
    return bar ? bar->value() : 0;
}

} // namespace Platform
