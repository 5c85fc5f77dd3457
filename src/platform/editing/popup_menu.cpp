/*
 * Builds a toolkit menu from the entries, runs it at the given point, and reports the pick both as
 * its return value and as a WM_COMMAND to the owner.
 */
#include "platform/editing/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace Platform {

UINT TrackPopupMenu(HWND owner, const std::vector<MenuEntry> &entries, int x, int y)
{
    // A handle that is no longer a window is not used as the menu's parent.
    QWidget *parent = IsWindow(owner) ? owner : nullptr;
    QMenu menu(parent);
    for (const MenuEntry &entry : entries) {
        QAction *action = menu.addAction(entry.text);
        // The id rides on the action's data and is read back after the menu closes.
        action->setData(static_cast<uint>(entry.id));
    }
    // The menu's event loop can outlive the owner, so the owner is checked again before the
    // message is sent.
    const QPointer<QWidget> alive(parent);
    // The entry triggered while the menu is up, however it was chosen.
    QAction *picked = nullptr;
    QObject::connect(
        &menu, &QMenu::triggered, &menu, [&picked](QAction *action) { picked = action; });
    // The action that exec returns wins; otherwise the last action the triggered signal reported
    // is used.
    if (QAction *returned = menu.exec(QPoint(x, y))) picked = returned;
    if (!picked) return 0;
    const UINT id = picked->data().toUInt();
    // An entry whose id is 0 is still sent, but its return value looks the same as a dismissal.
    if (alive && owner) SendMessage(owner, WM_COMMAND, id, 0);
    return id;
}

} // namespace Platform
