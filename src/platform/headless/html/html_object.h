// The base of every object of the headless page model: one place that answers a member by
// name, so that reads, writes and calls behave alike on every object. Member names are
// compared ignoring ASCII case. A read with arguments calls a method, and a call of a
// property reads it, as automation answers both ways; a member that the object lacks
// reads as an empty value, and the checked call reports it as a failure, as the browser's
// DISP_E_MEMBERNOTFOUND does.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/variant.h"

namespace hl::html {

// What one member access answered: whether the member exists and the object carried the
// access out, and the value.
struct Answer {
  bool ok = false;
  rt::Variant value;

  static Answer of(rt::Variant v) { return {true, std::move(v)}; }
  static Answer done() { return {true, {}}; }
  static Answer missing() { return {}; }
};

class Object : public rt::ObjectImpl {
 public:
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view member, const rt::Variant& value) override;
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool try_call(std::string_view member, const std::vector<rt::Variant>& args, rt::Variant& result) override;

 protected:
  // The member's name arrives in lower case.
  virtual Answer answer(const std::string& member, const std::vector<rt::Variant>& args) = 0;
  // Whether the object took the write; no writable member by default.
  virtual bool write(const std::string& member, const rt::Variant& value);
  // Each call, with the member's name as the caller wrote it (for objects that record them).
  virtual void called(std::string_view member);
};

}  // namespace hl::html
