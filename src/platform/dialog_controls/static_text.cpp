#include "platform/dialog_controls/static_text.h"

#include <QLabel>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/window/native_window.h"

namespace Platform {

bool CreateStaticText(HWND dialog, int id, const RECT &pixels, const QString &text)
{
    if (!CanAddDialogItem(dialog, id)) return false;
    auto *label = new QLabel(text, dialog);
    // Plain text, as the native control shows it: a localised text is never markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PlaceNewDialogItem(label, id, pixels);
    return true;
}

} // namespace Platform
