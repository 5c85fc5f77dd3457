/*
 * Connects the toolkit's input method to native windows. An event filter, installed at most once
 * per window, answers the input method's queries from a caret rectangle stored as a widget
 * property. The same filter forwards each committed UTF-16 unit to the window procedure as
 * WM_CHAR. SetInputMethodCaret writes that property, installing the filter if needed, and re-posts
 * itself to the UI thread when called from another thread. InputMethodCaret reads the stored
 * rectangle back.
 */
#include "platform/editing/input_method.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPointer>
#include <QRectF>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include "platform/window/native_window.h"
#include "platform/window/window_api.h"
#include "platform/window/window_registry.h"

namespace Platform {

namespace {

    // Name of the dynamic property that holds the caret as a QRectF in window (device) pixels.
    const char *const kCaretProperty = "docuvioImeCaret";

    // Answers the input method's questions for one window and turns committed text into
    // WM_CHAR messages.
    class InputMethodFilter final : public QObject {
    public:
        explicit InputMethodFilter(QObject *parent)
            : QObject(parent)
        {
        }

    protected:
        // Only input-method queries and input-method events on widgets are taken; every other
        // event goes on to the watched object.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!widget) return false;
            if (event->type() == QEvent::InputMethodQuery) {
                auto *query = static_cast<QInputMethodQueryEvent *>(event);
                // Kept in window pixels; the toolkit asks in logical coordinates.
                const qreal ratio = widget->devicePixelRatioF();
                const QRectF stored = widget->property(kCaretProperty).toRectF();
                // At a ratio of 2, a caret stored at (40, 20) with size 2 by 30 is reported at
                // (20, 10) with size 1 by 15. With no property set, the rectangle is empty at (0,
                // 0).
                const QRectF caret(stored.topLeft() / ratio, stored.size() / ratio);
                // Input is reported as enabled whenever asked, and the anchor rectangle equals the
                // cursor rectangle, so no selection is reported.
                if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, true);
                if (query->queries() & Qt::ImCursorRectangle)
                    query->setValue(Qt::ImCursorRectangle, caret);
                if (query->queries() & Qt::ImAnchorRectangle)
                    query->setValue(Qt::ImAnchorRectangle, caret);
                if (query->queries() & Qt::ImHints)
                    query->setValue(Qt::ImHints, int(Qt::ImhMultiLine));
                query->accept();
                return true;
            }
            if (event->type() == QEvent::InputMethod) {
                auto *input = static_cast<QInputMethodEvent *>(event);
                // Only the commit string is used; preedit text is neither drawn nor sent.
                const QString committed = input->commitString();
                // The window procedure may delete the widget while it handles a WM_CHAR. The guard
                // stops the remaining units once that happens.
                QPointer<QWidget> alive(widget);
                for (const QChar unit : committed) {
                    if (!alive) break;
                    // Units go one by one, so a character outside the Basic Multilingual Plane
                    // arrives as two messages, high surrogate first. An lParam of 1 is a repeat
                    // count of one.
                    SendMessage(static_cast<HWND>(widget), WM_CHAR, unit.unicode(), 1);
                }
                event->accept();
                return true;
            }
            return false;
        }
    };

    NativeWindow *AsWindow(HWND window)
    {
        // Null or stale handles give null, so the public functions below return at once (or an
        // empty rectangle) for them.
        return IsWindow(window) ? window : nullptr;
    }

} // namespace

void EnableInputMethod(HWND window)
{
    NativeWindow *widget = AsWindow(window);
    if (!widget) return;
    // findChild matches by meta-object, which the filter shares with every plain QObject (the
    // stylus filter, say): look for the filter's own type.
    for (const QObject *child : widget->children())
        if (dynamic_cast<const InputMethodFilter *>(child)) return;
    // The attribute makes the toolkit route input-method events to the widget. The filter is the
    // widget's child, so it goes when the widget does.
    widget->setAttribute(Qt::WA_InputMethodEnabled, true);
    widget->installEventFilter(new InputMethodFilter(widget));
}

void SetInputMethodCaret(HWND window, const RectF &caret)
{
    // Only the UI thread touches widgets: from another thread (a device reset, say) the caret
    // is posted to it, and dropped should the window go first.
    QCoreApplication *application = QCoreApplication::instance();
    // Without an application object, the call goes straight on in the current thread.
    if (application && QThread::currentThread() != application->thread()) {
        WindowRegistry::Instance().WithLiveWindow(window, [&](NativeWindow *live) {
            // The window and caret are captured by value because the lambda runs after this call
            // returns; it then takes the UI-thread path below.
            QMetaObject::invokeMethod(
                live, [window, caret] { SetInputMethodCaret(window, caret); },
                Qt::QueuedConnection);
        });
        return;
    }
    NativeWindow *widget = AsWindow(window);
    if (!widget) return;
    // Installs the filter on first use, so setting a caret on its own enables input.
    EnableInputMethod(window);
    widget->setProperty(
        kCaretProperty, QRectF(QPointF(caret.left, caret.top), QPointF(caret.right, caret.bottom)));
    // Without the focus only the property changes; the input method reads it at its next query.
    if (widget->hasFocus() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

RectF InputMethodCaret(HWND window)
{
    NativeWindow *widget = AsWindow(window);
    if (!widget) return {};
    // Before any caret is set the property is missing, and the result is all zeros.
    const QRectF r = widget->property(kCaretProperty).toRectF();
    return { float(r.left()), float(r.top()), float(r.right()), float(r.bottom()) };
}

} // namespace Platform
