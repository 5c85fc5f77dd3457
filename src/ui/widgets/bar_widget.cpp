/*
 * Provides the shared plumbing of a bar widget. OnCreate takes the child window's surface and
 * starts an initialiser thread. That thread creates the device resources under lock_, sets ready_,
 * and then, under the lock again, calls OnResourcesReady, which posts kWidgetReadyMessage to the
 * widget's own window. When that message arrives on the user-interface thread,
 * FinishInitialisation runs and sets startupDone_. The icon setters store the picture's source and
 * load it only once ready_ is set. The getters take the recursive lock so that they stay
 * consistent with the initialiser thread.
 */
#include "ui/widgets/bar_widget.h"

#include "base/log.h"
#include "platform/window/native_window.h"
#include "ui/widgets/tool_tip_placement.h"
#include "ui/widgets/widget_surface.h"

namespace Zivi {

using namespace Platform;
using namespace WindowApiHelpers;

HRESULT BarWidget::SetLayoutHost(IWindow *host)
{
    return StoreLocked(&layoutWindow_, ComPtr<IWindow>(host));
}

HRESULT BarWidget::ReleaseLayout()
{
    return StoreLocked(&layoutWindow_, nullptr);
}

HRESULT BarWidget::Initialize()
{
    return S_OK;
}

HRESULT BarWidget::OnMessageReceived(
    IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // This message is handled here, before the base dispatch, so derived handlers never see it.
    if (message == kWidgetReadyMessage) {
        FinishInitialisation();
        *result = 0;
        return S_OK;
    }
    // Once the tool-tip code answers a show request, its result stands and the message goes no
    // further.
    if (AnswerToolTipShow(message, lParam, result)) return S_OK;
    return WindowMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
}

HRESULT BarWidget::OnCreate()
{
    HWND hwnd = nullptr;
    if (WindowObject()) WindowObject()->GetWindowHandle(&hwnd);
    // Without a window handle, no surface is taken and no initialiser thread starts.
    if (!hwnd) return E_FAIL;
    surface_ = hwnd->Surface();
    // The thread keeps the widget alive until it is done.
    StartInitialiserThread(
        ComPtr<IUnknown>(static_cast<IWindowMessageHandler *>(this)), [this] { RunInitialiser(); });
    return S_OK;
}

HRESULT BarWidget::OnRender()
{
    return DrawClientArea();
}

void BarWidget::RunInitialiser()
{
    {
        std::lock_guard guard(lock_);
        // A failure leaves the widget without resources; the next paint tries again.
        CreateDeviceResources();
    }
    // ready_ is set whatever CreateDeviceResources returned, and outside the lock. A setter that
    // takes the lock after this point loads its picture at once.
    ready_.Set();
    std::lock_guard guard(lock_);
    OnResourcesReady();
}

void BarWidget::OnResourcesReady()
{
    HWND hwnd = nullptr;
    // If the handle cannot be obtained, no ready message is posted and StartupDone stays false.
    if (WindowObject() && SUCCEEDED(WindowObject()->GetWindowHandle(&hwnd)) && hwnd)
        PostMessage(hwnd, kWidgetReadyMessage, 0, 0);
}

void BarWidget::FinishInitialisation()
{
    startupDone_ = true;
}

HRESULT BarWidget::ReplaceIconResource(int id)
{
    std::lock_guard guard(lock_);
    iconResource_ = id;
    icon_ = nullptr;
    // Before ready_ is set, the id is only stored, and dropping icon_ still forces a reload later.
    return ready_.IsSet() ? LoadIconFromResource() : S_OK;
}

HRESULT BarWidget::ReplaceIconFile(const QString &path)
{
    std::lock_guard guard(lock_);
    iconFile_ = path;
    icon_ = nullptr;
    return ready_.IsSet() ? LoadIconFromFile() : S_OK;
}

void BarWidget::LogMissingIcon(const char *unit, int line, const char *name)
{
    std::lock_guard guard(lock_);
    // The key joins the file and the resource id; for example, file "a.png" with resource 0 gives
    // "a.png#0". The same picture is logged once, and a changed picture is logged again.
    const QString picture = QStringLiteral("%1#%2").arg(iconFile_).arg(iconResource_);
    if (picture == missingIconLogged_) return;
    missingIconLogged_ = picture;
    WriteLog("%s:%d:DrawClientArea %s is NULL!", unit, line, name);
}

bool BarWidget::HasIconSource(IconSource source) const
{
    std::lock_guard guard(lock_);
    // A file source counts when its path is not empty; a resource source counts when its id is not
    // zero.
    return source == IconSource::File ? !iconFile_.isEmpty() : iconResource_ != 0;
}

HRESULT BarWidget::LoadIconFor(IconSource source, const RectF &rect, ComPtr<Bitmap> *out) const
{
    std::lock_guard guard(lock_);
    if (source == IconSource::File)
        return LoadWidgetIcon(renderTarget_.Get(), iconFile_, rect, out);
    return LoadWidgetIconResource(renderTarget_.Get(), iconResource_, rect, out);
}

HRESULT BarWidget::RemakeBrush(const ColorF &color, ComPtr<SolidColorBrush> *brush)
{
    std::lock_guard guard(lock_);
    // Before the initialiser thread has made the render target, no brush can be made.
    if (!renderTarget_) return E_FAIL;
    return renderTarget_->CreateSolidColorBrush(color, brush);
}

float BarWidget::Width() const
{
    std::lock_guard guard(lock_);
    // Reads the size under the lock, because the initialiser thread may be creating the target at
    // the same moment.
    return renderTarget_ ? renderTarget_->GetSize().width : 0.0f;
}

float BarWidget::Height() const
{
    std::lock_guard guard(lock_);
    return renderTarget_ ? renderTarget_->GetSize().height : 0.0f;
}

} // namespace Zivi
