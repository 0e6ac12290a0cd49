// The window of a headless page ("parentWindow") and what hangs off it: pop-ups and the
// selection with its text range.
//
// Window: navigate (the window is asked to go to the address, resolved against the
// page's; the page stays until a new one is loaded, as right after the call in a
// browser), execScript (a JScript "function alert(){return;}" and the like silences that
// dialog function; JScript when no language is given), alert, confirm, prompt,
// showModalDialog, createPopup, document. Pop-up: document, show, hide, isOpen.
// Selection: type, createRange, empty; range: text, htmlText, pasteHTML.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/html/html_object.h"

namespace hl {
class HtmlDocument;
}

namespace hl::html {

class Popup : public Object {
 public:
  Popup();
  const std::shared_ptr<HtmlDocument>& document() const { return m_document; }
  bool shown() const { return m_shown; }
  // The place of the last show: x, y, width and height.
  const std::vector<int>& place() const { return m_place; }
  // The anchor of the last show, when one was passed.
  const std::optional<rt::Object>& anchor() const { return m_anchor; }

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;

 private:
  std::shared_ptr<HtmlDocument> m_document;
  bool m_shown = false;
  std::vector<int> m_place;
  std::optional<rt::Object> m_anchor;
};

class Window : public Object {
 public:
  struct Script {
    std::string code;
    std::string language;
  };
  explicit Window(std::weak_ptr<HtmlDocument> document) : m_document(std::move(document)) {}

  // Every address the window was sent to, absolute, in order (code page 936).
  const std::vector<std::string>& navigations() const { return m_navigations; }
  const std::vector<Script>& scripts() const { return m_scripts; }
  // Each dialog that showed, as its function name, ": " and its first argument.
  const std::vector<std::string>& dialogs() const { return m_dialogs; }
  const std::vector<std::shared_ptr<Popup>>& popups() const { return m_popups; }
  bool silenced(std::string_view function) const { return m_silenced.count(std::string(function)) != 0; }

  // Sends the window to the address (a page text, resolved against the page's base).
  void go_to(std::string_view address);

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;

 private:
  void run_script(const std::string& code, const std::string& language);

  std::weak_ptr<HtmlDocument> m_document;
  std::vector<std::string> m_navigations;
  std::vector<Script> m_scripts;
  std::vector<std::string> m_dialogs;
  std::vector<std::shared_ptr<Popup>> m_popups;
  std::set<std::string> m_silenced;
};

// The page's selection object.
class Selection : public Object {
 public:
  explicit Selection(std::weak_ptr<HtmlDocument> document) : m_document(std::move(document)) {}

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;

 private:
  std::weak_ptr<HtmlDocument> m_document;
};

}  // namespace hl::html
