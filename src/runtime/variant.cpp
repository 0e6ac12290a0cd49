#include "runtime/variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "runtime/text.h"

namespace rt {

Variant Object::get(std::string_view member) const { return get(member, {}); }

Variant Object::get(std::string_view member, const std::vector<Variant>& args) const {
  return m_impl ? m_impl->get(member, args) : Variant{};
}

bool Object::put(std::string_view member, const Variant& value) const {
  return m_impl ? m_impl->put(member, value) : false;
}

Variant Object::call(std::string_view member, const std::vector<Variant>& args) const {
  return m_impl ? m_impl->call(member, args) : Variant{};
}

Variant Object::call(std::string_view member) const { return call(member, {}); }

bool Object::try_call(std::string_view member, const std::vector<Variant>& args, Variant* result) const {
  if (!m_impl) return false;
  Variant answer;
  const bool ok = m_impl->try_call(member, args, answer);
  if (result != nullptr) *result = std::move(answer);
  return ok;
}

bool Object::try_call(std::string_view member) const { return try_call(member, {}); }

Variant Object::default_value() const { return m_impl ? m_impl->default_value() : Variant{}; }

namespace {

// The text of a double as the runtime writes it: at most 15 significant digits, no
// trailing zeros, an upper-case exponent for very large or small values ("1E+20",
// "1E-07"). std::to_chars keeps the decimal point a point whatever the locale says.
std::string double_text(double d) {
  if (d == 0.0) return "0";  // also -0, which must not read as "-0"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
  std::string s(buffer, result.ptr);
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

}  // namespace

std::string Variant::to_text() && {
  if (kind() == Kind::Text) return std::move(std::get<std::string>(m_value));
  return std::as_const(*this).to_text();
}

std::string Variant::to_text() const& {
  switch (kind()) {
    case Kind::Empty:
    case Kind::Null:
      return {};
    case Kind::Bool:
      return std::get<bool>(m_value) ? "-1" : "0";
    case Kind::Int:
      return int_text(std::get<std::int32_t>(m_value));
    case Kind::Double:
      return double_text(std::get<double>(m_value));
    case Kind::Text:
      return std::get<std::string>(m_value);
    case Kind::Object: {
      // An object's text is its default value; a default that is itself an object is
      // not followed further, so a cycle cannot recurse.
      const Variant v = std::get<Object>(m_value).default_value();
      return v.kind() == Kind::Object ? std::string() : v.to_text();
    }
  }
  return {};
}

double Variant::to_double() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(m_value) ? -1.0 : 0.0;
    case Kind::Int:
      return std::get<std::int32_t>(m_value);
    case Kind::Double:
      return std::get<double>(m_value);
    case Kind::Text:
    case Kind::Object:
      return text_to_number(to_text());
    default:
      return 0.0;
  }
}

std::int32_t Variant::to_int() const {
  const double d = std::trunc(to_double());
  if (std::isnan(d)) return 0;
  if (!(d < 2147483648.0)) return std::numeric_limits<std::int32_t>::max();
  if (!(d >= -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(d);
}

bool Variant::to_bool() const {
  if (kind() == Kind::Bool) return std::get<bool>(m_value);
  return to_double() != 0.0;
}

Object Variant::to_object() const {
  if (kind() == Kind::Object) return std::get<Object>(m_value);
  return {};
}

}  // namespace rt
