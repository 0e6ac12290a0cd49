#include "platform/headless/scheduler.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace hl {

int TimerQueue::set(int id, std::uint32_t period_ms, std::uint64_t now, Callback cb) {
  if (period_ms == 0) {
    cancel(id);
    return id;
  }
  // A new period restarts the timer from now, as SetTimer on a running timer does.
  m_timers[id] = Timer{period_ms, now + period_ms, ++m_order, std::move(cb)};
  return id;
}

void TimerQueue::cancel(int id) { m_timers.erase(id); }

bool TimerQueue::active(int id) const { return m_timers.count(id) != 0; }

std::uint32_t TimerQueue::period(int id) const {
  auto it = m_timers.find(id);
  return it == m_timers.end() ? 0 : it->second.period;
}

std::uint64_t TimerQueue::next_deadline() const {
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  for (const auto& [id, t] : m_timers) best = std::min(best, t.deadline);
  return best;
}

bool TimerQueue::fire_one_due(std::uint64_t now) {
  auto due = m_timers.end();
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    const Timer& t = it->second;
    if (t.deadline > now) continue;
    if (due == m_timers.end() || t.deadline < due->second.deadline ||
        (t.deadline == due->second.deadline && t.order < due->second.order)) {
      due = it;
    }
  }
  if (due == m_timers.end()) return false;

  // The next tick is scheduled before the callback runs, so that a callback which sets a
  // new period or stops its own timer has the last word.
  Timer& t = due->second;
  std::uint64_t next = t.deadline + t.period;
  if (next <= now) next += ((now - next) / t.period + 1) * t.period;
  t.deadline = next;
  t.order = ++m_order;
  // The callback is copied: it may cancel its own timer, which destroys the stored one.
  const Callback callback = t.callback;
  if (callback) callback();
  return true;
}

namespace {

// <chrono> and <thread> do not compile with the GBK execution character set, so the
// real clock sleeps with nanosleep, resuming after signals.
void sleep_ms(std::uint64_t ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

rt::DateTime civil_from_seconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return rt::DateTime{y, m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                      static_cast<int>(rest % 60)};
}

std::int64_t seconds_of(const rt::DateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

rt::DateTime VirtualClock::local_time() const {
  const std::int64_t elapsed_ms = static_cast<std::int64_t>(m_now - m_base_ms);
  return civil_from_seconds(seconds_of(m_base) + elapsed_ms / 1000);
}

void VirtualClock::set_local_time(const rt::DateTime& t) {
  m_base = t;
  m_base_ms = m_now;
}

void VirtualClock::sleep(int ms) {
  if (ms > 0) m_now += static_cast<std::uint64_t>(ms);
}

void VirtualClock::advance(std::uint64_t ms) {
  const std::uint64_t target = m_now + ms;
  // Each timer sees the clock at its own deadline; timers that the callbacks set on the
  // way fire too when they fall due before the target.
  for (;;) {
    const std::uint64_t deadline = m_timers.next_deadline();
    if (deadline > target) break;
    if (deadline > m_now) m_now = deadline;
    m_timers.fire_one_due(m_now);
  }
  m_now = target;
}

bool VirtualClock::wait_and_fire() {
  const std::uint64_t deadline = m_timers.next_deadline();
  if (deadline == std::numeric_limits<std::uint64_t>::max()) return false;
  if (deadline > m_now) m_now = deadline;
  const std::uint64_t now = m_now;
  while (m_timers.fire_one_due(now)) {
  }
  return true;
}

RealClock::RealClock() = default;

std::uint64_t RealClock::milliseconds() const {
  // The monotonic clock counts from the machine's start, as GetTickCount does.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

rt::DateTime RealClock::local_time() const {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return rt::DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void RealClock::sleep(int ms) {
  if (ms > 0) sleep_ms(static_cast<std::uint64_t>(ms));
}

bool RealClock::wait_and_fire() {
  const std::uint64_t deadline = m_timers.next_deadline();
  if (deadline == std::numeric_limits<std::uint64_t>::max()) return false;
  const std::uint64_t before = milliseconds();
  if (deadline > before) sleep_ms(deadline - before);
  // Only the timers due when the wait ended fire; a tick that sets a short period waits
  // for the next call.
  const std::uint64_t now = milliseconds();
  while (m_timers.fire_one_due(now)) {
  }
  return true;
}

}  // namespace hl
