/*
 * Creates a titled group frame as a dialog control; it is only named and placed, and connects to
 * no notification.
 */
#include "platform/dialog_controls/group_box.h"

#include <QGroupBox>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/window/native_window.h"

namespace Platform {

bool CreateGroupBox(HWND dialog, int id, const RECT &pixels, const QString &title)
{
    if (!CanAddDialogItem(dialog, id)) return false;
    auto *group = new QGroupBox(title, dialog);
    PlaceNewDialogItem(group, id, pixels);
    return true;
}

} // namespace Platform
