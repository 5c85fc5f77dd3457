// Virtual key codes of the toolkit's keys.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

// 0 for keys the program has no code for.
WPARAM VirtualKeyFromQtKey(int qtKey);

} // namespace Platform
