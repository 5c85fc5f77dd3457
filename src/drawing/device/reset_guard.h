// The process-wide guard of ResetDevice, shared by all draw devices: one reset runs at a
// time; a reset asked for meanwhile is remembered once and rerun afterwards.
#pragma once

namespace Zivi {

class ResetGuard {
public:
    // True when the caller may reset now (the running count went from 0 to 1). Otherwise
    // the pending flag is set and the caller returns.
    static bool TryEnter();
    // Ends a reset. True when this was the outermost one and a reset was asked for while it
    // ran: the pending flag is cleared and the caller reruns the reset.
    static bool Leave();
};

} // namespace Zivi
