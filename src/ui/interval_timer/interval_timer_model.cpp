/*
 * Implements the interval timer's rules as free functions over one IntervalTimerState, which they
 * read and write in place. TimerFieldValue maps a field to its int in the state, and the typing,
 * spin and text functions reach the four values through it. PressRunPause and AdvanceTick move
 * runState between idle, running and paused and keep elapsed, the seconds counted in the current
 * run. Typing into a field or spinning it drops the run to idle, and the next AdvanceTick then
 * clears elapsed. The text and total functions only read the state.
 */
#include "ui/interval_timer/interval_timer_model.h"

#include <algorithm>
#include <limits>

namespace Zivi {

namespace {

    // Typing reads at most this many characters, so LeadingNumber never sees a longer run of
    // digits.
    constexpr int kTypedCharacters = 16;

    // The leading decimal digits as a number, held at INT_MAX instead of overflowing.
    int LeadingNumber(QStringView text)
    {
        // Held in 64 bits so that value * 10 + digit cannot overflow before the clamp: value is
        // never above INT_MAX, so the sum stays near 2.1e10. For example "007x" gives 7, and "" or
        // "abc" give 0.
        std::int64_t value = 0;
        for (QChar c : text) {
            if (c < u'0' || c > u'9') break;
            value = std::min<std::int64_t>(
                value * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
        }
        return static_cast<int>(value);
    }

    // Two digits at least, zero-padded: 5 gives "05". A larger value keeps all its digits, so 120
    // hours gives "120".
    QString TwoDigits(std::int64_t value)
    {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }

} // namespace

int TimerFieldLimit(TimerField field)
{
    switch (field) {
    case TimerField::Hours:
        return 99;
    case TimerField::Minutes:
        return 60;
    case TimerField::Seconds:
        return 60;
    case TimerField::Count:
        return 9999;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

int &TimerFieldValue(IntervalTimerState &state, TimerField field)
{
    switch (field) {
    case TimerField::Hours:
        return state.hours;
    case TimerField::Minutes:
        return state.minutes;
    case TimerField::Seconds:
        return state.seconds;
    case TimerField::Count:
        break;
    }
    // Count and any value outside the enumerators both land on totalCount, so this function always
    // has a reference to return.
    return state.totalCount;
}

int TimerFieldValue(const IntervalTimerState &state, TimerField field)
{
    // The non-const overload only selects a member and writes nothing, so casting away const here
    // leaves the state unchanged.
    return TimerFieldValue(const_cast<IntervalTimerState &>(state), field);
}

QString TimerFieldText(const IntervalTimerState &state, TimerField field)
{
    const int value = TimerFieldValue(state, field);
    // Minutes 5 gives "05" and count 7 gives "0007"; a typed value above the width keeps all its
    // digits.
    const int width = field == TimerField::Count ? 4 : 2;
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

std::int64_t IntervalSeconds(const IntervalTimerState &state)
{
    // Each part is widened before multiplying. For example 1 h 2 min 3 s gives 3723, and the
    // largest typed values, 99 h 60 min 60 s, give 360060.
    return std::int64_t { state.hours } * 3600 + std::int64_t { state.minutes } * 60
        + state.seconds;
}

std::int64_t TotalSeconds(const IntervalTimerState &state)
{
    return IntervalSeconds(state) * state.totalCount;
}

bool RunAllowed(const IntervalTimerState &state)
{
    // An interval of 1 second is refused even when the count is positive.
    return IntervalSeconds(state) >= 2 && state.totalCount >= 1;
}

bool TypeTimerField(IntervalTimerState &state, TimerField field, QStringView text)
{
    // For example "75" typed into minutes gives typed 75 and limit 60: the field becomes 60 and
    // the function returns true. A typed "60" gives 60 and returns false, since the limit itself
    // is not clamped.
    const int typed = LeadingNumber(text.left(kTypedCharacters));
    const int limit = TimerFieldLimit(field);
    TimerFieldValue(state, field) = std::min(typed, limit);
    state.runState = kTimerIdle;
    return typed > limit;
}

void SpinTimerField(IntervalTimerState &state, TimerField field, bool up)
{
    int &value = TimerFieldValue(state, field);
    if (up) {
        // Minutes and seconds wrap at 60, so 59 steps up to 0 and a typed 60 to 1.
        const int modulus = field == TimerField::Hours ? 100
            : field == TimerField::Count               ? 10000
                                                       : 60;
        // Up steps: hours 99 → 0, count 9999 → 0, minutes 59 → 0 and a typed 60 → 1.
        value = (value + 1) % modulus;
    } else if (field == TimerField::Hours) {
        value = std::max(value - 1, 0);
    } else {
        // Minutes and seconds at 0 go to 60 and the count at 0 goes to 9999. Hours never reach
        // this branch.
        value = value <= 0 ? TimerFieldLimit(field) : value - 1;
    }
    state.runState = kTimerIdle;
}

QString RequiredTimeText(std::int64_t seconds, const QString &format)
{
    // For 3723 seconds the parts are 1, 2 and 3, so "%d h %d m %d s" becomes "1 h 2 m 3 s".
    const std::int64_t parts[] = { seconds / 3600, (seconds % 3600) / 60, seconds % 60 };
    QString text;
    text.reserve(format.size() + 16);
    std::size_t used = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        // Only the first three "%d" are filled. A fourth fails the used check, falls to the last
        // branch, and is copied as '%' and then 'd' on the next pass.
        if (c == u'%' && next == u'd' && used < std::size(parts)) {
            text += QString::number(parts[used++]);
            ++i;
        } else if (c == u'%' && next == u'%') {
            text += u'%';
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

QString CountDownText(std::int64_t seconds)
{
    // 3723 gives "-01:02:03", and a negative time gives "-00:00:00".
    const std::int64_t left = std::max<std::int64_t>(seconds, 0);
    return QStringLiteral("-%1:%2:%3")
        .arg(TwoDigits(left / 3600), TwoDigits((left % 3600) / 60), TwoDigits(left % 60));
}

QString ShotsDoneText(const IntervalTimerState &state)
{
    // A pause followed by an edit to an interval of 0 reaches here once before the run
    // ends; no shot was done at an interval of 0.
    const std::int64_t interval = IntervalSeconds(state);
    // For example an elapsed 25 at an interval of 10 counts 2 shots done.
    const std::int64_t done = interval > 0 ? state.elapsed / interval : 0;
    return QStringLiteral("%1/%2").arg(done).arg(state.totalCount);
}

int ProgressPercent(const IntervalTimerState &state)
{
    const std::int64_t total = TotalSeconds(state);
    // A total of 0, from a zero interval or a zero count, is caught here before it can divide.
    if (total <= 0) return 0;
    // Elapsed 30 with a 10-second interval and a count of 6 gives 30 * 100 / 60 = 50.
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t { state.elapsed } * 100 / total, 0, 100));
}

RunPauseOutcome PressRunPause(IntervalTimerState &state)
{
    if (state.runState == kTimerRunning) {
        state.runState = kTimerPaused;
        return RunPauseOutcome::Paused;
    }
    // From idle or paused, settings that RunAllowed refuses leave the state unchanged.
    if (!RunAllowed(state)) return RunPauseOutcome::Ignored;
    const bool wasPaused = state.runState == kTimerPaused;
    // A run from idle counts from 0 even when an edit made during a pause left the old
    // count because no tick has reset it yet.
    if (!wasPaused) state.elapsed = 0;
    state.runState = kTimerRunning;
    return wasPaused ? RunPauseOutcome::Resumed : RunPauseOutcome::Started;
}

bool AdvanceTick(IntervalTimerState &state, const std::function<void()> &takeSnapshot)
{
    if (state.runState == kTimerRunning) {
        ++state.elapsed;
        const std::int64_t interval = IntervalSeconds(state);
        if (interval > 0) {
            const std::int64_t intervalsDone = state.elapsed / interval;
            // A snapshot fires when elapsed lands exactly on a whole interval that lies within the
            // count. With an interval of 10 and a count of 3, the snapshots fire at 10, 20 and 30.
            if (state.elapsed % interval == 0 && intervalsDone <= state.totalCount) takeSnapshot();
        }
        // Read again: the snapshot may have run a nested loop that changed the state.
        const std::int64_t now = IntervalSeconds(state);
        // Continuing that example, at 30 the quotient 3 reaches the count, so the run goes idle in
        // the same tick as its last shot. An interval that became 0 also ends the run.
        if (state.runState == kTimerRunning
            && (now <= 0 || state.elapsed / now >= state.totalCount))
            state.runState = kTimerIdle;
    }
    if (state.runState != kTimerIdle) return false;
    // Reached both by a run that ended in this tick and by one already idle after an edit, so
    // either way the next Run starts from 0.
    state.elapsed = 0;
    return true;
}

} // namespace Zivi
