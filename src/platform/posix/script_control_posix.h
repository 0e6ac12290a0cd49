// The system-information script control on Linux. The guard asks a script control to run
// its GetTrait function, which reads the first instance of one WMI class per item; Linux
// has neither, so this stand-in answers the same selectors from a table, with facts of
// the machine in the shape those classes give them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "runtime/variant.h"

namespace px {

// The properties of one WMI instance as texts (code page 936); a property that is not
// there reads as null.
using WmiInstance = std::map<std::string, std::string, std::less<>>;
// The instance GetTrait uses of each class, by class name; a class that is not there has
// no instance on this machine.
using WmiFacts = std::map<std::string, WmiInstance, std::less<>>;

// Reads the facts from /proc, /sys and /etc under root ("" for the machine itself), so
// that a test can stand a folder of its own in their place. The network adapter listed
// is the first one that is up, as GetTrait takes the first with IP enabled.
WmiFacts read_machine_facts(const std::string& root = "");

// What GetTrait answers for the selector with these facts: the labelled lines of the
// item joined by CR LF, values converted as the script's text concatenation converts
// them (a null value gives nothing, a quotient is rounded half to even); "" for a class
// without an instance and for an unknown selector.
std::string answer_trait(const WmiFacts& facts, std::string_view selector);

// The "ScriptControl" object: "Language" and "ExecuteStatement" are taken as the real
// control takes them, and "Run"("GetTrait", selector) answers once the language is
// VBScript and a statement has defined GetTrait; before that it answers empty, as the
// real control's failing call does. The facts are read at the first answer.
rt::Object make_script_control(std::function<WmiFacts()> read_facts = [] {
  return read_machine_facts();
});

}  // namespace px
