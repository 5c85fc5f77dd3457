/*
 * Gives a dialog window drop-down lists addressed by control number. Each list is a QComboBox
 * child of the dialog whose object name is that number in decimal, and it is found again by that
 * name among the direct children. Every function here that changes a list blocks its signals while
 * it acts, so only the user's own index changes reach the dialog as messages.
 */
#include "platform/dialog_controls/combo_box.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace Platform {

namespace {

    // Null when the dialog is not a window or has no direct child of that name.
    QComboBox *Find(HWND dialog, int id)
    {
        if (!IsWindow(dialog)) return nullptr;
        return dialog->findChild<QComboBox *>(QString::number(id), Qt::FindDirectChildrenOnly);
    }

} // namespace

bool CreateComboBox(HWND dialog, int id, const RECT &pixels)
{
    if (!IsWindow(dialog) || Find(dialog, id)) return false;
    auto *box = new QComboBox(dialog);
    box->setObjectName(QString::number(id));
    box->setEditable(false);
    box->setGeometry(
        pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top);
    // The guarded pointer turns null once the dialog is destroyed, so a late index change sends
    // nothing.
    const QPointer<NativeWindow> owner(dialog);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [owner, id](int) {
        if (owner)
            SendMessage(
                owner.data(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE), 0);
    });
    box->show();
    return true;
}

int ComboBoxAddString(HWND dialog, int id, const QString &text)
{
    QComboBox *box = Find(dialog, id);
    if (!box) return CB_ERR;
    const QSignalBlocker quiet(box);
    box->addItem(text);
    // Like the native list, adding leaves the selection empty until it is set.
    if (box->count() == 1) box->setCurrentIndex(-1);
    return box->count() - 1;
}

bool ComboBoxResetContent(HWND dialog, int id)
{
    QComboBox *box = Find(dialog, id);
    if (!box) return false;
    const QSignalBlocker quiet(box);
    box->clear();
    return true;
}

bool ComboBoxSetCurSel(HWND dialog, int id, int index)
{
    QComboBox *box = Find(dialog, id);
    // -1 is accepted and clears the selection; any other index outside 0 to count - 1 is refused.
    if (!box || index < -1 || index >= box->count()) return false;
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
    return true;
}

int ComboBoxGetCurSel(HWND dialog, int id)
{
    QComboBox *box = Find(dialog, id);
    return box ? box->currentIndex() : CB_ERR;
}

int ComboBoxGetCount(HWND dialog, int id)
{
    QComboBox *box = Find(dialog, id);
    return box ? box->count() : CB_ERR;
}

QString ComboBoxGetText(HWND dialog, int id, int index)
{
    QComboBox *box = Find(dialog, id);
    // An index out of range gives an empty string.
    return box ? box->itemText(index) : QString();
}

bool ComboBoxSetRect(HWND dialog, int id, const RECT &pixels)
{
    QComboBox *box = Find(dialog, id);
    if (!box) return false;
    // Only left, top and width come from the rectangle. The height is the box's size hint, so the
    // rectangle's bottom is ignored.
    box->setGeometry(pixels.left, pixels.top, pixels.right - pixels.left, box->sizeHint().height());
    return true;
}

int ComboBoxHeight(HWND dialog, int id)
{
    QComboBox *box = Find(dialog, id);
    return box ? box->height() : 0;
}

} // namespace Platform
