// Late-bound values and objects. The browser document, the HTTP request object and the
// script control are reached by member name through these two types; Windows maps them
// to IDispatch, the headless back end to objects of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

class ObjectImpl;
class Variant;

// An empty-safe holder of one object reference. Copies share the object (a new
// reference); reads on an empty holder give empty values and calls do nothing.
class Object {
 public:
  Object() = default;
  explicit Object(std::shared_ptr<ObjectImpl> impl) : m_impl(std::move(impl)) {}

  bool empty() const { return m_impl == nullptr; }
  void release() { m_impl.reset(); }
  ObjectImpl* get() const { return m_impl.get(); }
  const std::shared_ptr<ObjectImpl>& shared() const { return m_impl; }

  // Member access by name; names ignore ASCII case.
  Variant get(std::string_view member) const;
  // `item` and other indexed properties: a read with arguments.
  Variant get(std::string_view member, const std::vector<Variant>& args) const;
  bool put(std::string_view member, const Variant& value) const;
  Variant call(std::string_view member, const std::vector<Variant>& args) const;
  Variant call(std::string_view member) const;
  // A call that also says whether the object carried it out: false on an empty holder, for
  // a member the object lacks and when the object refused or failed the call. The answer,
  // when wanted, goes to result.
  bool try_call(std::string_view member, const std::vector<Variant>& args, Variant* result = nullptr) const;
  bool try_call(std::string_view member) const;
  // The object's default value, which is what its text is.
  Variant default_value() const;

  bool operator==(const Object& other) const { return m_impl == other.m_impl; }

 private:
  std::shared_ptr<ObjectImpl> m_impl;
};

struct Null {
  bool operator==(const Null&) const = default;
};

// Empty, null, bool (as -1/0), 32-bit int, double, text or object.
class Variant {
 public:
  enum class Kind { Empty, Null, Bool, Int, Double, Text, Object };

  Variant() = default;
  Variant(Null) : m_value(Null{}) {}
  Variant(bool b) : m_value(b) {}
  Variant(std::int32_t i) : m_value(i) {}
  Variant(double d) : m_value(d) {}
  Variant(std::string s) : m_value(std::move(s)) {}
  Variant(const char* s) : m_value(std::string(s)) {}
  Variant(std::string_view s) : m_value(std::string(s)) {}
  Variant(Object o) : m_value(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(m_value.index()); }
  bool is_empty() const { return kind() == Kind::Empty; }

  // Conversions as the runtime makes them: a bool is -1 or 0 as a number and "-1"/"0"
  // as text (Windows writes "True"/"False" for a bool only when asked for display, which
  // the system never does); an object converts through its default value.
  std::string to_text() const&;
  // The same, but a text is moved out of a temporary rather than copied: a page's markup
  // runs to megabytes.
  std::string to_text() &&;
  double to_double() const;
  std::int32_t to_int() const;
  bool to_bool() const;
  Object to_object() const;

  bool operator==(const Variant& other) const { return m_value == other.m_value; }

 private:
  std::variant<std::monostate, Null, bool, std::int32_t, double, std::string, Object> m_value;
};

// What a late-bound object implements. Member names arrive as the caller spelled them;
// an implementation compares them ignoring ASCII case. A missing member reads as empty.
class ObjectImpl {
 public:
  virtual ~ObjectImpl() = default;
  virtual Variant get(std::string_view member, const std::vector<Variant>& args) = 0;
  virtual bool put(std::string_view member, const Variant& value) = 0;
  virtual Variant call(std::string_view member, const std::vector<Variant>& args) = 0;
  // The call with its outcome. An object whose calls cannot fail keeps this default; the
  // objects of a page and of COM, whose calls can be refused, answer for themselves.
  virtual bool try_call(std::string_view member, const std::vector<Variant>& args, Variant& result) {
    result = call(member, args);
    return true;
  }
  virtual Variant default_value() { return {}; }
};

}  // namespace rt
