#include "platform/headless/html/html_object.h"

#include "platform/headless/html/html_text.h"

namespace hl::html {

rt::Variant Object::get(std::string_view member, const std::vector<rt::Variant>& args) {
  return answer(lower(member), args).value;
}

bool Object::put(std::string_view member, const rt::Variant& value) { return write(lower(member), value); }

rt::Variant Object::call(std::string_view member, const std::vector<rt::Variant>& args) {
  called(member);
  return answer(lower(member), args).value;
}

bool Object::try_call(std::string_view member, const std::vector<rt::Variant>& args, rt::Variant& result) {
  called(member);
  Answer a = answer(lower(member), args);
  result = std::move(a.value);
  return a.ok;
}

bool Object::write(const std::string&, const rt::Variant&) { return false; }

void Object::called(std::string_view) {}

}  // namespace hl::html
