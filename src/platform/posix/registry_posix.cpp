#include "platform/posix/registry_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/posix/code_page_posix.h"
#include "runtime/text.h"

namespace px {
namespace {

constexpr std::string_view kHeader = "tavrin-registry 1\n";

void put_counted(std::string& out, std::string_view bytes) {
  out += std::to_string(bytes.size());
  out += ':';
  out += bytes;
}

// A DWORD's decimal digits as the store writes them: no sign, no leading zero, at most
// 4294967295.
std::optional<std::uint32_t> parse_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Reads "<length>:<bytes>" at pos; nothing when the text does not hold one.
std::optional<std::string> take_counted(std::string_view text, std::size_t& pos) {
  const std::size_t colon = text.find(':', pos);
  if (colon == std::string_view::npos || colon == pos || colon - pos > 18) return std::nullopt;
  std::size_t length = 0;
  const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + colon, length);
  if (ec != std::errc() || end != text.data() + colon || length > text.size() - colon - 1) return std::nullopt;
  pos = colon + 1 + length;
  return std::string(text.substr(colon + 1, length));
}

RegistryPosix::Key* find_key(RegistryPosix::Store& store, std::string_view path) {
  for (auto& key : store)
    if (rt::equals_ignore_case(key.path, path)) return &key;
  return nullptr;
}

const RegistryPosix::Key* find_key(const RegistryPosix::Store& store, std::string_view path) {
  return find_key(const_cast<RegistryPosix::Store&>(store), path);
}

template <typename Values>
auto find_value(Values& values, std::string_view name) {
  auto it = values.begin();
  while (it != values.end() && !rt::equals_ignore_case(it->name, name)) ++it;
  return it;
}

// An exclusive advisory lock held for as long as the object lives.
class StoreLock {
 public:
  explicit StoreLock(const std::string& store_path) {
    const auto native = native_path(store_path + ".lock");
    if (!native) return;
    m_fd = ::open(native->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) return;
    int rc;
    do rc = ::flock(m_fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~StoreLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace

RegistryPosix::RegistryPosix(std::string store_path) : m_path(std::move(store_path)) {}

std::string RegistryPosix::encode(const Store& store) {
  std::string out(kHeader);
  for (const Key& key : store) {
    out += 'k';
    put_counted(out, key.path);
    out += '\n';
    for (const Value& value : key.values) {
      out += value.number ? 'd' : 'v';
      put_counted(out, value.name);
      put_counted(out, value.number ? std::to_string(*value.number) : value.text);
      out += '\n';
    }
  }
  return out;
}

std::optional<RegistryPosix::Store> RegistryPosix::decode(std::string_view text) {
  if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  Store store;
  std::size_t pos = kHeader.size();
  while (pos < text.size()) {
    const char tag = text[pos++];
    if (tag == 'k') {
      auto path = take_counted(text, pos);
      if (!path) return std::nullopt;
      store.push_back({std::move(*path), {}});
    } else if ((tag == 'v' || tag == 'd') && !store.empty()) {
      auto name = take_counted(text, pos);
      if (!name) return std::nullopt;
      auto value = take_counted(text, pos);
      if (!value) return std::nullopt;
      if (tag == 'v') {
        store.back().values.push_back({std::move(*name), std::move(*value)});
      } else {
        const auto number = parse_number(*value);
        if (!number) return std::nullopt;
        store.back().values.push_back({std::move(*name), std::string(), number});
      }
    } else {
      return std::nullopt;
    }
    if (pos >= text.size() || text[pos] != '\n') return std::nullopt;
    ++pos;
  }
  return store;
}

std::optional<RegistryPosix::Store> RegistryPosix::load() const {
  const auto got = m_files.read_file(m_path);
  if (got.status == rt::FileSystem::ReadStatus::Missing) return Store();
  if (got.status != rt::FileSystem::ReadStatus::Ok) return std::nullopt;
  return decode(got.bytes);
}

template <typename Change>
bool RegistryPosix::change(Change&& apply) {
  const StoreLock lock(m_path);
  if (!lock.held()) return false;
  auto store = load();
  if (!store || !apply(*store)) return false;
  return m_files.write_owner_only_file(m_path, encode(*store));
}

const RegistryPosix::Value* RegistryPosix::find(std::string_view key, std::string_view value,
                                                const Store& store) const {
  const Key* k = find_key(store, key);
  if (k == nullptr) return nullptr;
  const auto v = find_value(k->values, value);
  return v == k->values.end() ? nullptr : &*v;
}

bool RegistryPosix::put(std::string_view key, std::string_view value, std::string_view text,
                        std::optional<std::uint32_t> number) {
  return change([&](Store& store) {
    Key* k = find_key(store, key);
    if (k == nullptr) {
      store.push_back({std::string(key), {}});
      k = &store.back();
    }
    auto v = find_value(k->values, value);
    if (v == k->values.end()) v = k->values.insert(v, {std::string(value), {}, std::nullopt});
    // The name keeps the case it was created with.
    v->text = text;
    v->number = number;
    return true;
  });
}

std::string RegistryPosix::read(std::string_view key, std::string_view value) const {
  const auto store = load();
  if (!store) return std::string();
  const Value* v = find(key, value, *store);
  return v == nullptr ? std::string() : v->text;
}

bool RegistryPosix::write(std::string_view key, std::string_view value, std::string_view text) {
  return put(key, value, text, std::nullopt);
}

bool RegistryPosix::write_dword(std::string_view key, std::string_view value, std::uint32_t number) {
  return put(key, value, {}, number);
}

std::optional<std::uint32_t> RegistryPosix::read_dword(std::string_view key, std::string_view value) const {
  const auto store = load();
  if (!store) return std::nullopt;
  const Value* v = find(key, value, *store);
  return v == nullptr ? std::nullopt : v->number;
}

bool RegistryPosix::store_readable() const { return load().has_value(); }

bool RegistryPosix::remove(std::string_view key, std::string_view value) {
  return change([&](Store& store) {
    Key* k = find_key(store, key);
    if (k == nullptr) return false;
    const auto v = find_value(k->values, value);
    if (v == k->values.end()) return false;
    k->values.erase(v);
    return true;
  });
}

bool RegistryPosix::exists(std::string_view key, std::string_view value) const {
  const auto store = load();
  return store && find(key, value, *store) != nullptr;
}

std::vector<std::string> RegistryPosix::value_names(std::string_view key) const {
  std::vector<std::string> names;
  const auto store = load();
  if (!store) return names;
  if (const Key* k = find_key(*store, key))
    for (const Value& v : k->values) names.push_back(v.name);
  return names;
}

}  // namespace px
