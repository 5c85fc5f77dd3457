/*
 * Builds the tooltip pop-up: a frameless, topmost window that is never activated and lets mouse
 * events pass through. It paints its first registered text in the toolkit's tooltip font and
 * palette. CreateToolTipWindow registers the tooltip class on first use, ties the tip's life to
 * its owner and records the tip on the owner.
 */
#include "platform/window/tooltip_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

#include "platform/window/window_registry.h"

namespace Platform {

namespace {
constexpr int kPadding = 4;

LRESULT ToolTipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The class procedure does only default processing; the tip's drawing comes from paintEvent.
    return DefWindowProc(hwnd, message, wParam, lParam);
}
} // namespace

ToolTipWindow::ToolTipWindow(const WindowClass &windowClass, NativeWindow *owner)
    : NativeWindow(windowClass, WS_POPUP, nullptr, false)
    , owner_(owner)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events go to whatever lies beneath, so the tip itself never receives them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QToolTip::font());
}

void ToolTipWindow::AddTool(const QString &text)
{
    texts_.push_back(text);
}

void ToolTipWindow::PrepareAt(QPoint cursor)
{
    const QString text = texts_.front();
    const QSize textSize = QFontMetrics(font()).size(0, text);
    // The size is the text's size plus 4 pixels of padding on each side: text of 80 by 14 gives an
    // 88 by 22 tip, placed 20 pixels below the cursor.
    resize(textSize + QSize(2 * kPadding, 2 * kPadding));
    move(cursor + QPoint(0, 20));
}

void ToolTipWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette palette = QToolTip::palette();
    painter.fillRect(rect(), palette.toolTipBase());
    painter.setPen(palette.color(QPalette::ToolTipText));
    // The border is inset by one pixel on the right and bottom so that it lands inside rect().
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!texts_.empty())
        painter.drawText(rect().adjusted(kPadding, kPadding, -kPadding, -kPadding), Qt::AlignLeft | Qt::AlignVCenter,
                         texts_.front());
}

ToolTipWindow *CreateToolTipWindow(HWND owner)
{
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    WindowClass tipClass;
    if (!WindowRegistry::Instance().FindClass(kToolTipClassName, &tipClass)) {
        tipClass.name = kToolTipClassName;
        tipClass.procedure = &ToolTipProcedure;
        tipClass.background = QToolTip::palette().color(QPalette::ToolTipBase);
        WindowRegistry::Instance().AddClass(tipClass);
    }
    // The connection to the owner's destroyed signal has the tip as its context, so it lapses if
    // the tip is deleted first.
    auto *tip = new ToolTipWindow(tipClass, owner);
    // The tip belongs to its owner and goes with it.
    QObject::connect(owner, &QObject::destroyed, tip, [tip] { DestroyWindow(tip); });
    owner->SetToolTip(tip);
    // Tips show even while the owner's top-level window is not the active one.
    if (QWidget *topLevel = owner->window()) topLevel->setAttribute(Qt::WA_AlwaysShowToolTips);
    return tip;
}

bool AdjustToolTipRect(HWND tip, RECT *rect)
{
    return IsWindow(tip) && rect != nullptr;
}

} // namespace Platform
