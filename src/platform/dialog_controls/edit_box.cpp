/*
 * Creates a one-line edit as a dialog control and turns the user's changes to it into EN_CHANGE
 * notifications to the dialog.
 */
#include "platform/dialog_controls/edit_box.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/window/native_window.h"

namespace Platform {

bool CreateEditBox(HWND dialog, int id, const RECT &pixels, bool digitsOnly)
{
    if (!CanAddDialogItem(dialog, id)) return false;
    auto *edit = new QLineEdit(dialog);
    // The validator is owned by the edit and lets only an empty or all-digit text stand.
    if (digitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    const QPointer<NativeWindow> owner(dialog);
    // textEdited fires for the user's changes but not for setText, which is why a program's write
    // sends nothing; the guarded owner pointer drops notifications once the dialog is gone.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [owner, id, edit](const QString &) {
        if (owner)
            SendMessage(owner.data(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE),
                reinterpret_cast<LPARAM>(edit));
    });
    PlaceNewDialogItem(edit, id, pixels);
    return true;
}

} // namespace Platform
