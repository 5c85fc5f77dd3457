// A posted window message travelling through the toolkit's event queue.
#pragma once

#include <QEvent>

#include "platform/window/messages.h"

namespace Platform {

class MessageEvent final : public QEvent {
public:
    MessageEvent(UINT msg, WPARAM wp, LPARAM lp) : QEvent(Type()), message(msg), wParam(wp), lParam(lp) {}

    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace Platform
