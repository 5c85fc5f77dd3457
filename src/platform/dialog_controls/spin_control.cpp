/*
 * Builds a spin as a plain widget holding an up and a down arrow button stacked with no gap. Each
 * arrow's click is sent to the dialog as WM_VSCROLL carrying the spin, not the arrow.
 * ClickSpinArrow finds an arrow again by the object name MakeArrow gave it, so the two must use
 * the same names.
 */
#include "platform/dialog_controls/spin_control.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/window/native_window.h"

namespace Platform {

namespace {

    // The object names by which ClickSpinArrow finds each arrow inside the spin.
    const char *const kUpArrowName = "up";
    const char *const kDownArrowName = "down";

    QToolButton *MakeArrow(QWidget *spin, bool up, const QPointer<NativeWindow> &owner)
    {
        auto *arrow = new QToolButton(spin);
        arrow->setObjectName(QString::fromLatin1(up ? kUpArrowName : kDownArrowName));
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // Auto-repeat emits clicked again and again while the arrow is held, so holding gives a
        // stream of steps.
        arrow->setAutoRepeat(true);
        // The arrows take no focus, so clicking one leaves keyboard focus where it was.
        arrow->setFocusPolicy(Qt::NoFocus);
        // The ignored size policy lets the layout split the spin's height between the arrows
        // whatever their size hints.
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        const WORD code = up ? SB_LINEUP : SB_LINEDOWN;
        QObject::connect(arrow, &QToolButton::clicked, spin, [owner, spin, code] {
            if (owner)
                SendMessage(
                    owner.data(), WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(spin));
        });
        return arrow;
    }

} // namespace

bool CreateSpinControl(HWND dialog, int id, const RECT &pixels)
{
    if (!CanAddDialogItem(dialog, id)) return false;
    auto *spin = new QWidget(dialog);
    const QPointer<NativeWindow> owner(dialog);
    auto *column = new QVBoxLayout(spin);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(MakeArrow(spin, true, owner));
    column->addWidget(MakeArrow(spin, false, owner));
    PlaceNewDialogItem(spin, id, pixels);
    return true;
}

bool ClickSpinArrow(HWND dialog, int id, bool up)
{
    QWidget *spin = FindDialogItem(dialog, id);
    auto *arrow = spin
        ? spin->findChild<QToolButton *>(QString::fromLatin1(up ? kUpArrowName : kDownArrowName))
        : nullptr;
    // A disabled arrow, or a control with no arrow of that name, counts as failure.
    if (!arrow || !arrow->isEnabled()) return false;
    // click() emits clicked as a user's click does, so the same WM_VSCROLL reaches the dialog.
    arrow->click();
    return true;
}

} // namespace Platform
