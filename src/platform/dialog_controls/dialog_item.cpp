/*
 * Finds and changes dialog controls by their control number, which each control carries as its
 * decimal object name among the dialog's direct children. Text is read and written according to
 * which of four widget kinds the control is. A control's pointer serves as its handle and is
 * mapped back to a number by scanning the children. Number 0 never names a control.
 */
#include "platform/dialog_controls/dialog_item.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "platform/window/native_window.h"

namespace Platform {

QWidget *FindDialogItem(HWND dialog, int id)
{
    // Id 0 stands for no control and is never looked up.
    if (id == 0 || !IsWindow(dialog)) return nullptr;
    return dialog->findChild<QWidget *>(QString::number(id), Qt::FindDirectChildrenOnly);
}

bool CanAddDialogItem(HWND dialog, int id)
{
    // True only for a nonzero number that no direct child of the dialog already uses.
    return id != 0 && IsWindow(dialog) && !FindDialogItem(dialog, id);
}

// Names, places and shows the item but does not check that the number is free, so CanAddDialogItem
// must be called first.
void PlaceNewDialogItem(QWidget *item, int id, const RECT &pixels)
{
    item->setObjectName(QString::number(id));
    item->setGeometry(
        pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top);
    item->show();
}

bool SetDialogItemText(HWND dialog, int id, const QString &text)
{
    QWidget *item = FindDialogItem(dialog, id);
    // The four kinds are tried in order. A widget of none of them, or no widget at all, is left
    // unchanged and gives false.
    if (auto *edit = qobject_cast<QLineEdit *>(item)) {
        // textEdited, which carries the change notification, fires only for the user's
        // typing; setText leaves it silent.
        edit->setText(text);
        return true;
    }
    if (auto *label = qobject_cast<QLabel *>(item)) {
        label->setText(text);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(item)) {
        button->setText(text);
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(item)) {
        group->setTitle(text);
        return true;
    }
    return false;
}

QString GetDialogItemText(HWND dialog, int id, int maxChars)
{
    QWidget *item = FindDialogItem(dialog, id);
    QString text;
    if (auto *edit = qobject_cast<QLineEdit *>(item))
        text = edit->text();
    else if (auto *label = qobject_cast<QLabel *>(item))
        text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(item))
        text = button->text();
    else if (auto *group = qobject_cast<QGroupBox *>(item))
        text = group->title();
    // The text is cut to maxChars characters, and a negative limit gives empty text. An unknown
    // control, or one of no supported kind, also gives empty text.
    return text.left(maxChars < 0 ? 0 : maxChars);
}

bool EnableDialogItem(HWND dialog, int id, bool enabled)
{
    QWidget *item = FindDialogItem(dialog, id);
    if (!item) return false;
    item->setEnabled(enabled);
    return true;
}

bool IsDialogItemEnabled(HWND dialog, int id)
{
    QWidget *item = FindDialogItem(dialog, id);
    return item && item->isEnabled();
}

LPARAM DialogItemHandle(HWND dialog, int id)
{
    // 0 when there is no such control.
    return reinterpret_cast<LPARAM>(FindDialogItem(dialog, id));
}

int DialogItemId(HWND dialog, LPARAM handle)
{
    if (handle == 0 || !IsWindow(dialog)) return 0;
    // The handle is compared, never followed: it may name a control that is gone.
    for (QWidget *item : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (reinterpret_cast<LPARAM>(item) != handle) continue;
        bool number = false;
        // A child whose name is not a number gives 0, as does a handle that matches no current
        // child.
        const int id = item->objectName().toInt(&number);
        return number ? id : 0;
    }
    return 0;
}

int DialogItemWidth(HWND dialog, int id)
{
    QWidget *item = FindDialogItem(dialog, id);
    return item ? item->width() : 0;
}

bool SetDialogItemFont(HWND dialog, int id, const QFont &font)
{
    QWidget *item = FindDialogItem(dialog, id);
    if (!item) return false;
    // The font applies to this control alone; its children inherit it unless they set their own.
    item->setFont(font);
    return true;
}

} // namespace Platform
