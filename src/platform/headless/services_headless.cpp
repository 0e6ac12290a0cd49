#include "platform/headless/services_headless.h"

#include <algorithm>
#include <utility>

#include "runtime/text.h"

namespace hl {

// Registry.

namespace {

std::uint32_t read_u32(const std::array<std::uint8_t, 488>& block, std::size_t at) {
  return static_cast<std::uint32_t>(block[at]) | static_cast<std::uint32_t>(block[at + 1]) << 8 |
         static_cast<std::uint32_t>(block[at + 2]) << 16 | static_cast<std::uint32_t>(block[at + 3]) << 24;
}

}  // namespace

RegistryHeadless::Value* RegistryHeadless::find(std::string_view key, std::string_view value) {
  return const_cast<Value*>(std::as_const(*this).find(key, value));
}

const RegistryHeadless::Value* RegistryHeadless::find(std::string_view key, std::string_view value) const {
  if (m_unreadable) return nullptr;
  auto k = m_keys.find(rt::ascii_lower(key));
  if (k == m_keys.end()) return nullptr;
  for (const Value& v : k->second.values) {
    if (rt::equals_ignore_case(v.name, value)) return &v;
  }
  return nullptr;
}

// The value of that name, made when missing. A value written under another case
// replaces the one there and keeps its first name.
RegistryHeadless::Value& RegistryHeadless::place(std::string_view key, std::string_view value) {
  auto [k, created] = m_keys.try_emplace(rt::ascii_lower(key));
  if (created) k->second.name = key;
  if (Value* v = find(key, value)) return *v;
  return k->second.values.emplace_back(Value{std::string(value), {}, std::nullopt});
}

std::string RegistryHeadless::read(std::string_view key, std::string_view value) const {
  const Value* v = find(key, value);
  return v == nullptr ? std::string() : v->text;
}

bool RegistryHeadless::write(std::string_view key, std::string_view value, std::string_view text) {
  m_journal.push_back("write " + std::string(key) + "\\" + std::string(value) + "=" + std::string(text));
  if (m_changes_fail || m_unreadable) return false;
  Value& v = place(key, value);
  v.text = text;
  v.number.reset();
  return true;
}

bool RegistryHeadless::write_dword(std::string_view key, std::string_view value, std::uint32_t number) {
  m_journal.push_back("write-dword " + std::string(key) + "\\" + std::string(value) + "=" +
                      std::to_string(number));
  if (m_changes_fail || m_unreadable) return false;
  Value& v = place(key, value);
  v.text.clear();
  v.number = number;
  return true;
}

std::optional<std::uint32_t> RegistryHeadless::read_dword(std::string_view key, std::string_view value) const {
  const Value* v = find(key, value);
  return v == nullptr ? std::nullopt : v->number;
}

bool RegistryHeadless::remove(std::string_view key, std::string_view value) {
  m_journal.push_back("remove " + std::string(key) + "\\" + std::string(value));
  if (m_changes_fail || m_unreadable) return false;
  auto k = m_keys.find(rt::ascii_lower(key));
  if (k == m_keys.end()) return false;
  auto& values = k->second.values;
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const Value& v) { return rt::equals_ignore_case(v.name, value); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

bool RegistryHeadless::exists(std::string_view key, std::string_view value) const {
  return find(key, value) != nullptr;
}

std::vector<std::string> RegistryHeadless::value_names(std::string_view key) const {
  std::vector<std::string> names;
  if (m_unreadable) return names;
  auto k = m_keys.find(rt::ascii_lower(key));
  if (k == m_keys.end()) return names;
  for (const Value& v : k->second.values) names.push_back(v.name);
  return names;
}

// Processes.

std::optional<std::vector<std::string>> ProcessesHeadless::list() const {
  if (m_list_fails) return std::nullopt;
  return m_running;
}

bool ProcessesHeadless::start(std::string_view path) {
  if (path.empty()) return false;
  for (const std::string& missing : m_missing)
    if (rt::equals_ignore_case(missing, path)) return false;
  m_started.emplace_back(path);
  if (m_started_run) {
    const std::size_t slash = path.find_last_of("\\/");
    add_running(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  return true;
}

int ProcessesHeadless::end_by_name(std::string_view name) {
  int ended = 0;
  for (auto it = m_running.begin(); it != m_running.end();) {
    if (rt::equals_ignore_case(*it, name)) {
      m_ended.push_back(*it);
      it = m_running.erase(it);
      ++ended;
    } else {
      ++it;
    }
  }
  return ended;
}

void ProcessesHeadless::remove_running(std::string_view name) {
  // One process of the name exits; another one of the same name may go on running.
  auto it = std::find_if(m_running.begin(), m_running.end(),
                         [&](const std::string& n) { return rt::equals_ignore_case(n, name); });
  if (it != m_running.end()) m_running.erase(it);
}

// Network.

int NetworkHeadless::probe(std::string_view host, int wait_ms) {
  m_probes.emplace_back(std::string(host), wait_ms);
  // An answer slower than the wait is no answer.
  if (m_answer < 0 || m_answer > wait_ms) return -1;
  return m_answer;
}

// Tray.

bool TrayHeadless::notify(std::uint32_t message, const std::array<std::uint8_t, 488>& block) {
  m_calls.push_back(Call{message, block});
  if (m_fails) return false;
  // The shell names an icon by the window and id at offsets 4 and 8 of the block.
  const std::pair<std::uint32_t, std::uint32_t> icon{read_u32(block, 4), read_u32(block, 8)};
  auto it = std::find(m_shown.begin(), m_shown.end(), icon);
  switch (message) {
    case 0:  // NIM_ADD fails for an icon that is already there
      if (it != m_shown.end()) return false;
      m_shown.push_back(icon);
      return true;
    case 2:  // NIM_DELETE
      if (it == m_shown.end()) return false;
      m_shown.erase(it);
      return true;
    case 1:  // NIM_MODIFY, and the focus and version calls, need the icon
    case 3:
    case 4:
      return it != m_shown.end();
    default:
      return false;
  }
}

std::uint32_t TrayHeadless::create_icon(std::string_view image_bytes, std::uint32_t) {
  if (image_bytes.empty()) return 0;
  const std::uint32_t icon = m_next_icon;
  m_next_icon += 2;
  m_live.push_back(icon);
  return icon;
}

bool TrayHeadless::destroy_icon(std::uint32_t icon) {
  auto it = std::find(m_live.begin(), m_live.end(), icon);
  if (it == m_live.end()) return false;
  m_live.erase(it);
  m_destroyed.push_back(icon);
  return true;
}

bool TrayHeadless::has_icon(std::uint32_t window, std::uint32_t id) const {
  return std::find(m_shown.begin(), m_shown.end(), std::make_pair(window, id)) != m_shown.end();
}

// Objects.

rt::Object ObjectFactoryHeadless::create(std::string_view prog_id) {
  m_created.emplace_back(prog_id);
  auto it = m_makers.find(rt::ascii_lower(prog_id));
  return it == m_makers.end() ? rt::Object{} : it->second();
}

void ObjectFactoryHeadless::add(std::string_view prog_id, std::function<rt::Object()> make) {
  m_makers[rt::ascii_lower(prog_id)] = std::move(make);
}

}  // namespace hl
