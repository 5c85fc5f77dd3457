// Which processor variant the image-processing primitives are told to use, from the
// processor's vendor identifier and identifier line.
#pragma once

#include <optional>

#include "platform/cpu/processor_identity.h"

namespace Zivi {

// Intel: automatic (0). AMD: 6 for an "x86" "Family 15" identifier, 32 for an "AMD64"
// "Family 15" identifier. Everything else, also an unreadable identity: 1.
int SelectProcessorVariant(const std::optional<Platform::ProcessorIdentity> &identity);

} // namespace Zivi
