// Timers of the headless GUI. Two clocks drive them: a virtual clock that tests advance
// by hand, and a real-time clock for the Linux programs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "runtime/services.h"

namespace hl {

// Periodic timers fired in deadline order; ties fire in the order they were set.
class TimerQueue {
 public:
  using Callback = std::function<void()>;

  // Starts (or restarts) a timer of the period from now; a period of 0 stops it.
  int set(int id, std::uint32_t period_ms, std::uint64_t now, Callback cb);
  void cancel(int id);
  bool active(int id) const;
  std::uint32_t period(int id) const;
  // The earliest deadline, or UINT64_MAX when no timer runs.
  std::uint64_t next_deadline() const;
  // Fires the first timer due at or before now, if any, and schedules its next tick one
  // period after the deadline it was due at; ticks that a blocked thread missed entirely
  // are merged into this one, as Windows merges WM_TIMER messages, so the next deadline
  // always lies after now. Answers whether one fired.
  bool fire_one_due(std::uint64_t now);
  int new_id() { return ++m_last_id; }

 private:
  struct Timer {
    std::uint32_t period = 0;
    std::uint64_t deadline = 0;
    std::uint64_t order = 0;
    Callback callback;
  };
  std::map<int, Timer> m_timers;
  std::uint64_t m_order = 0;
  int m_last_id = 0;
};

// A clock that carries the GUI's timers.
class TimerClock : public rt::Clock {
 public:
  TimerQueue& timers() { return m_timers; }
  // Waits until the earliest timer is due and fires every timer due by then; false at once
  // when no timer runs.
  virtual bool wait_and_fire() = 0;

 protected:
  TimerQueue m_timers;
};

// A clock whose time moves only when a test advances it; timers that fall due on the way
// fire in deadline order, each seeing the clock at its own deadline.
class VirtualClock : public TimerClock {
 public:
  std::uint64_t milliseconds() const override { return m_now; }
  rt::DateTime local_time() const override;
  // Sleep moves the virtual time without firing timers: the GUI thread is blocked.
  void sleep(int ms) override;

  bool wait_and_fire() override;

  void advance(std::uint64_t ms);
  // The local time at the current virtual time; it moves on with the clock.
  void set_local_time(const rt::DateTime& t);

 private:
  std::uint64_t m_now = 0;
  rt::DateTime m_base{2010, 12, 22, 9, 5, 7};
  std::uint64_t m_base_ms = 0;
};

// The wall clock for the Linux programs: the local time of the machine, and timers that
// fire when their deadline has passed in real time.
class RealClock : public TimerClock {
 public:
  RealClock();
  std::uint64_t milliseconds() const override;
  rt::DateTime local_time() const override;
  void sleep(int ms) override;
  bool wait_and_fire() override;
};

}  // namespace hl
