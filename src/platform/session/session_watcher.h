// Listens on the session and system buses and forwards what it hears to windows.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/window/messages.h"

namespace Platform {

class SessionWatcher final : public QObject {
    Q_OBJECT
public:
    static SessionWatcher &Instance();

    void AddDisplayListener(HWND hwnd);
    void AddSessionListener(HWND hwnd);
    bool HasBus() const { return hasBus_; }

public Q_SLOTS:
    void OnScreenSaverActiveChanged(bool active);
    void OnSessionLock();
    void OnSessionUnlock();

private:
    SessionWatcher();
    void Connect();
    void SendSessionChange(WPARAM event);

    bool connected_ = false;
    bool hasBus_ = false;
    std::vector<HWND> displayListeners_;
    std::vector<HWND> sessionListeners_;
};

} // namespace Platform
