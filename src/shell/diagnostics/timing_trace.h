// A nested timing trace for developers: TimingBegin pushes the time, TimingEnd pops it and
// traces "<name>:<elapsed>us". Pairs are meant for one thread at a time.
#pragma once

#include <cstdint>
#include <string>

namespace Zivi {

void TimingBegin();
// The elapsed microseconds since the latest open begin; -1, with no trace, when no begin is
// open.
std::int64_t TimingEnd(const std::u16string &name);

} // namespace Zivi
