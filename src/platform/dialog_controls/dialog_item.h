// Any control inside a dialog window, found by its control number: its text, whether it
// takes input, its width, and the handle that its notifications carry. Works on the edits,
// texts, buttons, spins and progress bars that the dialog_controls functions create.
#pragma once

#include <QString>

#include "platform/window/messages.h"

class QFont;
class QWidget;

namespace Platform {

// The control with that number directly inside the dialog; null when there is none.
QWidget *FindDialogItem(HWND dialog, int id);

// For the functions that create controls: whether the dialog is a window and the number
// is free, and the naming, placing (pixels) and showing of a new control.
bool CanAddDialogItem(HWND dialog, int id);
void PlaceNewDialogItem(QWidget *item, int id, const RECT &pixels);

// Sets the text of an edit, a text, a button or a group's title. Like a program's change
// of an edit, it sends no change notification. False when there is no such control or it
// holds no text.
bool SetDialogItemText(HWND dialog, int id, const QString &text);
// At most maxChars characters of the control's text; empty when there is no such control.
QString GetDialogItemText(HWND dialog, int id, int maxChars);

bool EnableDialogItem(HWND dialog, int id, bool enabled);
bool IsDialogItemEnabled(HWND dialog, int id);

// The value that the control's notifications carry as their second parameter; 0 when
// there is no such control.
LPARAM DialogItemHandle(HWND dialog, int id);
// The number of the dialog's control whose handle a notification carried; 0 when the
// handle names none of the dialog's controls.
int DialogItemId(HWND dialog, LPARAM handle);

// Width of the control in pixels; 0 when there is no such control.
int DialogItemWidth(HWND dialog, int id);
bool SetDialogItemFont(HWND dialog, int id, const QFont &font);

} // namespace Platform
