/*
 * Creates a push button dialog control whose clicks become BN_CLICKED notifications to the dialog.
 */
#include "platform/dialog_controls/push_button.h"

#include <QPointer>
#include <QPushButton>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/window/native_window.h"

namespace Platform {

bool CreatePushButton(HWND dialog, int id, const RECT &pixels, const QString &text)
{
    if (!CanAddDialogItem(dialog, id)) return false;
    auto *button = new QPushButton(text, dialog);
    const QPointer<NativeWindow> owner(dialog);
    // clicked also fires for a keyboard press or a call to click(); the guarded owner pointer
    // drops the notification once the dialog is gone, and the button as context ends the
    // connection with the button.
    QObject::connect(button, &QPushButton::clicked, button, [owner, id, button] {
        if (owner)
            SendMessage(owner.data(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
    });
    PlaceNewDialogItem(button, id, pixels);
    return true;
}

} // namespace Platform
