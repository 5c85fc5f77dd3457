#include "platform/dialog_controls/modal_dialog.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>

#include "platform/dialog_controls/push_button.h"
#include "platform/window/native_window.h"

namespace Platform {

namespace {

    // The dialog's own loop and result are kept on the window, so EndDialog finds them
    // from the handle alone.
    constexpr const char *kLoopProperty = "docuvioModalLoop";
    constexpr const char *kResultProperty = "docuvioModalResult";
    // The control number of a dialog's cancelling button.
    constexpr int kCancelButton = 2;

    // Escape anywhere in the dialog presses its cancelling button, as in every dialog: the
    // controls leave the key to their window.
    class EscapeCancels final : public QObject {
    public:
        explicit EscapeCancels(HWND dialog)
            : dialog_(dialog)
        {
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched != dialog_ || event->type() != QEvent::KeyPress
                || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
                return false;
            SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(kCancelButton, BN_CLICKED), 0);
            return true;
        }

    private:
        HWND dialog_;
    };

} // namespace

int RunModalDialog(HWND dialog)
{
    if (!IsWindow(dialog)) return -1;
    QEventLoop loop;
    const QPointer<NativeWindow> window(dialog);
    dialog->setProperty(kLoopProperty, QVariant::fromValue<QObject *>(&loop));
    dialog->setProperty(kResultProperty, 0);
    // A window destroyed without EndDialog (its default close) ends the loop as well.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    EscapeCancels escape(dialog);
    dialog->installEventFilter(&escape);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    int result = 0;
    if (window) {
        result = window->property(kResultProperty).toInt();
        window->setProperty(kLoopProperty, QVariant());
        DestroyWindow(window.data());
    }
    return result;
}

bool EndDialog(HWND dialog, int result)
{
    if (!IsWindow(dialog)) return false;
    auto *loop = qobject_cast<QEventLoop *>(dialog->property(kLoopProperty).value<QObject *>());
    if (!loop) return false;
    dialog->setProperty(kResultProperty, result);
    loop->quit();
    return true;
}

} // namespace Platform
