// Headless services with state and journals: registry in memory, a process table,
// the shell's opened addresses, a scripted network, the tray's calls, scripted objects.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace hl {

class RegistryHeadless : public rt::Registry {
 public:
  std::string read(std::string_view key, std::string_view value) const override;
  bool write(std::string_view key, std::string_view value, std::string_view text) override;
  bool write_dword(std::string_view key, std::string_view value, std::uint32_t number) override;
  std::optional<std::uint32_t> read_dword(std::string_view key, std::string_view value) const override;
  bool remove(std::string_view key, std::string_view value) override;
  bool exists(std::string_view key, std::string_view value) const override;
  std::vector<std::string> value_names(std::string_view key) const override;
  bool store_readable() const override { return !m_unreadable; }
  // Every write and remove, in order, as "write <key>\\<value>=<text>",
  // "write-dword <key>\\<value>=<number>" / "remove <key>\\<value>"; refused ones too.
  const std::vector<std::string>& journal() const { return m_journal; }
  // While set, every write and remove is refused (a key the user may not change).
  void set_changes_fail(bool fail) { m_changes_fail = fail; }
  // While set, the store behaves as a damaged store file does on Linux: it cannot be
  // read, every value reads as missing and every change is refused.
  void set_unreadable(bool unreadable) { m_unreadable = unreadable; }

 private:
  struct Value {
    std::string name;  // as created
    std::string text;
    std::optional<std::uint32_t> number;  // set for a REG_DWORD value, whose text is ""
  };
  Value* find(std::string_view key, std::string_view value);
  const Value* find(std::string_view key, std::string_view value) const;
  Value& place(std::string_view key, std::string_view value);
  struct Key {
    std::string name;  // as created
    std::vector<Value> values;
  };
  std::map<std::string, Key> m_keys;  // folded path -> key
  std::vector<std::string> m_journal;
  bool m_changes_fail = false;
  bool m_unreadable = false;
};

class ProcessesHeadless : public rt::Processes {
 public:
  std::optional<std::vector<std::string>> list() const override;
  bool start(std::string_view path) override;
  int end_by_name(std::string_view name) override;

  // The process table: each running process by executable name (a name may run twice).
  void add_running(std::string_view name) { m_running.emplace_back(name); }
  void remove_running(std::string_view name);
  const std::vector<std::string>& running() const { return m_running; }
  // While set, the list cannot be taken.
  void set_list_fails(bool fails) { m_list_fails = fails; }
  // A started program appears in the table under its file name unless this is off.
  void set_started_programs_run(bool run) { m_started_run = run; }
  // The program at this full path cannot be started, as when its file is missing: start
  // answers false and nothing runs.
  void add_missing_program(std::string_view path) { m_missing.emplace_back(path); }
  const std::vector<std::string>& started() const { return m_started; }  // full paths
  const std::vector<std::string>& ended() const { return m_ended; }      // one per process

 private:
  std::vector<std::string> m_running;
  std::vector<std::string> m_started;
  std::vector<std::string> m_ended;
  std::vector<std::string> m_missing;
  bool m_list_fails = false;
  bool m_started_run = true;
};

class ShellHeadless : public rt::Shell {
 public:
  bool open_address(std::string_view address) override {
    m_opened.emplace_back(address);
    return true;
  }
  const std::vector<std::string>& opened() const { return m_opened; }

 private:
  std::vector<std::string> m_opened;
};

class NetworkHeadless : public rt::Network {
 public:
  int probe(std::string_view host, int wait_ms) override;
  std::vector<std::string> local_ipv4() const override { return m_ips; }

  // The probe's answer for every host (-1: unreachable); 20 ms when never set.
  void set_probe_answer(int ms) { m_answer = ms; }
  void set_local_ipv4(std::vector<std::string> ips) { m_ips = std::move(ips); }
  // (host, wait) of every probe, in order.
  const std::vector<std::pair<std::string, int>>& probes() const { return m_probes; }

 private:
  int m_answer = 20;
  std::vector<std::string> m_ips{"192.168.1.10"};
  std::vector<std::pair<std::string, int>> m_probes;
};

class TrayHeadless : public rt::Tray {
 public:
  bool notify(std::uint32_t message, const std::array<std::uint8_t, 488>& block) override;
  std::uint32_t create_icon(std::string_view image_bytes, std::uint32_t version) override;
  bool destroy_icon(std::uint32_t icon) override;

  struct Call {
    std::uint32_t message;
    std::array<std::uint8_t, 488> block;
  };
  const std::vector<Call>& calls() const { return m_calls; }
  // Icons in the notification area by (window, id), as the calls left them.
  bool has_icon(std::uint32_t window, std::uint32_t id) const;
  const std::vector<std::uint32_t>& live_icons() const { return m_live; }
  const std::vector<std::uint32_t>& destroyed_icons() const { return m_destroyed; }
  // While set, every notify call fails (as before Explorer has started).
  void set_fails(bool fails) { m_fails = fails; }

 private:
  std::vector<Call> m_calls;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_shown;
  std::vector<std::uint32_t> m_live;
  std::vector<std::uint32_t> m_destroyed;
  std::uint32_t m_next_icon = 0x2000;
  bool m_fails = false;
};

class ObjectFactoryHeadless : public rt::ObjectFactory {
 public:
  rt::Object create(std::string_view prog_id) override;
  // Creates the objects of a ProgID (compared ignoring case); unknown ones give empty.
  void add(std::string_view prog_id, std::function<rt::Object()> make);
  const std::vector<std::string>& created() const { return m_created; }

 private:
  std::map<std::string, std::function<rt::Object()>> m_makers;
  std::vector<std::string> m_created;
};

}  // namespace hl
