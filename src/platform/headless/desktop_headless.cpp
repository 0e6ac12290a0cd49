#include "platform/headless/desktop_headless.h"

#include <algorithm>
#include <cstring>

#include "runtime/text.h"

namespace hl {

namespace {

constexpr char kHtmlGetObject[] = "WM_HTML_GETOBJECT";
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;

}  // namespace

struct DesktopHeadless::Window {
  rt::WindowHandle handle = 0;
  std::string class_name;
  std::string title;
  rt::WindowHandle parent = 0;
  std::vector<rt::WindowHandle> children;  // Z order, top first
  // The first procedure of the chain; 0 is the window's built-in handling. Each procedure
  // calls the one it replaced itself, so the rest of the chain is what `replaced` records.
  rt::ProcedureRef first = 0;
  bool has_own_procedure = false;
  std::map<rt::ProcedureRef, rt::ProcedureRef> replaced;
  bool visible = true;
  int placement = 0;
  int alpha = 255;
  bool in_taskbar = true;
  bool hung = false;
  bool silent = false;
  bool destroying = false;
  rt::Object document;
};

DesktopHeadless::DesktopHeadless() = default;
DesktopHeadless::~DesktopHeadless() = default;

DesktopHeadless::Window* DesktopHeadless::find(rt::WindowHandle h) {
  auto it = m_windows.find(h);
  return it == m_windows.end() ? nullptr : it->second.get();
}

const DesktopHeadless::Window* DesktopHeadless::find(rt::WindowHandle h) const {
  auto it = m_windows.find(h);
  return it == m_windows.end() ? nullptr : it->second.get();
}

std::vector<rt::WindowHandle>& DesktopHeadless::siblings(rt::WindowHandle parent) {
  if (parent == 0) return m_top_level;
  return find(parent)->children;
}

rt::WindowHandle DesktopHeadless::take_handle() {
  // Handles are never 0 and never reused while their window lives; the counter may wrap
  // past the top of the 32-bit range.
  while (m_next_handle == 0 || m_windows.count(m_next_handle) != 0) m_next_handle += 2;
  const rt::WindowHandle h = m_next_handle;
  m_next_handle += 2;
  return h;
}

rt::WindowHandle DesktopHeadless::insert(std::string_view class_name, std::string_view title,
                                         rt::WindowHandle parent, rt::WindowProcedure procedure,
                                         bool on_top) {
  if (parent != 0 && find(parent) == nullptr) return 0;
  auto w = std::make_unique<Window>();
  w->handle = take_handle();
  w->class_name = class_name;
  w->title = title;
  w->parent = parent;
  if (procedure) {
    const rt::ProcedureRef ref = ++m_last_procedure;
    m_procedures[ref] = {w->handle, std::move(procedure)};
    w->first = ref;
    w->has_own_procedure = true;
    w->replaced[ref] = 0;
  }
  const rt::WindowHandle h = w->handle;
  m_windows[h] = std::move(w);
  auto& list = siblings(parent);
  if (on_top) {
    list.insert(list.begin(), h);
  } else {
    list.push_back(h);
  }
  return h;
}

rt::WindowHandle DesktopHeadless::add_window(std::string_view class_name, std::string_view title,
                                             rt::WindowHandle parent, rt::WindowProcedure procedure) {
  return insert(class_name, title, parent, std::move(procedure), true);
}

rt::WindowHandle DesktopHeadless::add_window_last(std::string_view class_name, std::string_view title,
                                                  rt::WindowHandle parent) {
  return insert(class_name, title, parent, {}, false);
}

void DesktopHeadless::set_next_handle_for_testing(rt::WindowHandle next) { m_next_handle = next; }

rt::WindowHandle DesktopHeadless::find_window(std::optional<std::string_view> class_name,
                                              std::optional<std::string_view> title) const {
  // FindWindow compares class names and titles without regard to case (class names are
  // atoms, titles go through a case-insensitive compare), and it lists hidden windows too.
  for (rt::WindowHandle h : m_top_level) {
    const Window& w = *find(h);
    if (class_name && !rt::equals_ignore_case(w.class_name, *class_name)) continue;
    if (title && !rt::equals_ignore_case(w.title, *title)) continue;
    return h;
  }
  return 0;
}

std::vector<rt::WindowHandle> DesktopHeadless::top_level_windows() const { return m_top_level; }

std::string DesktopHeadless::class_name(rt::WindowHandle window, int limit) const {
  const Window* w = find(window);
  if (w == nullptr || limit <= 0) return {};
  return w->class_name.substr(0, static_cast<std::size_t>(limit));
}

rt::WindowHandle DesktopHeadless::next_child(rt::WindowHandle parent, rt::WindowHandle after) const {
  // Parent 0 stands for the desktop, whose children are the top-level windows.
  const std::vector<rt::WindowHandle>* list = &m_top_level;
  if (parent != 0) {
    const Window* p = find(parent);
    if (p == nullptr) return 0;
    list = &p->children;
  }
  if (after == 0) return list->empty() ? 0 : list->front();
  auto it = std::find(list->begin(), list->end(), after);
  if (it == list->end() || ++it == list->end()) return 0;
  return *it;
}

bool DesktopHeadless::is_window(rt::WindowHandle window) const { return find(window) != nullptr; }

std::uint32_t DesktopHeadless::register_window_message(std::string_view name) {
  if (name.empty()) return 0;
  const std::string key = rt::ascii_lower(name);
  auto it = m_registered.find(key);
  if (it != m_registered.end()) return it->second;
  const std::uint32_t number = kFirstRegisteredMessage + static_cast<std::uint32_t>(m_registered.size());
  if (number > kLastRegisteredMessage) return 0;
  m_registered[key] = number;
  return number;
}

std::uint32_t DesktopHeadless::html_getobject_message() const {
  auto it = m_registered.find(rt::ascii_lower(kHtmlGetObject));
  return it == m_registered.end() ? 0 : it->second;
}

std::intptr_t DesktopHeadless::default_answer(rt::WindowHandle window, std::uint32_t message) {
  Window* w = find(window);
  if (w == nullptr || w->document.empty() || message == 0 || message != html_getobject_message()) return 0;
  // Like LresultFromObject, every answer is a fresh number that stands for the document
  // until object_from_lresult takes it.
  const std::intptr_t answer = ++m_last_answer;
  m_answers[answer] = w->document;
  return answer;
}

std::intptr_t DesktopHeadless::send_message(rt::WindowHandle window, std::uint32_t message,
                                            std::uintptr_t wparam, std::intptr_t lparam) {
  // A message without a time-out is delivered even to a hung or silent window: the real
  // call would block until the window answers, which a test cannot wait for.
  const Window* w = find(window);
  if (w == nullptr) return 0;
  return call_window_procedure(w->first, window, message, wparam, lparam);
}

rt::SendResult DesktopHeadless::send_message_timeout(rt::WindowHandle window, std::uint32_t message,
                                                     std::uintptr_t wparam, std::intptr_t lparam,
                                                     std::uint32_t flags, std::uint32_t timeout_ms) {
  (void)flags;
  (void)timeout_ms;
  m_timed_messages.emplace_back(window, message);
  const Window* w = find(window);
  if (w == nullptr) return {};
  // A hung window fails at once with SMTO_ABORTIFHUNG and after the time-out without it;
  // a silent one fails after the time-out. Either way no real time passes here.
  if (w->hung || w->silent) return {};
  return {true, send_message(window, message, wparam, lparam)};
}

rt::Object DesktopHeadless::object_from_lresult(std::intptr_t lresult, const std::uint8_t (&iid)[16]) {
  if (lresult == 0 || std::memcmp(iid, rt::kIidHtmlDocument, sizeof iid) != 0) return {};
  auto it = m_answers.find(lresult);
  if (it == m_answers.end()) return {};
  rt::Object document = std::move(it->second);
  m_answers.erase(it);
  return document;
}

rt::ProcedureRef DesktopHeadless::set_window_procedure(rt::WindowHandle window,
                                                       rt::WindowProcedure procedure) {
  Window* w = find(window);
  if (w == nullptr || !procedure) return 0;
  const rt::ProcedureRef ref = ++m_last_procedure;
  m_procedures[ref] = {window, std::move(procedure)};
  const rt::ProcedureRef previous = w->first;
  w->replaced[ref] = previous;
  w->first = ref;
  return previous;
}

bool DesktopHeadless::restore_window_procedure(rt::WindowHandle window, rt::ProcedureRef procedure) {
  Window* w = find(window);
  if (w == nullptr) return false;
  // Only a procedure of this window can be put back; 0 stands for the built-in handling
  // of a window that was made without a procedure of its own.
  if (procedure == 0) {
    if (w->has_own_procedure) return false;
  } else {
    auto it = m_procedures.find(procedure);
    if (it == m_procedures.end() || it->second.first != window) return false;
  }
  w->first = procedure;
  return true;
}

std::intptr_t DesktopHeadless::call_window_procedure(rt::ProcedureRef procedure, rt::WindowHandle window,
                                                     std::uint32_t message, std::uintptr_t wparam,
                                                     std::intptr_t lparam) {
  if (procedure == 0) return default_answer(window, message);
  auto it = m_procedures.find(procedure);
  if (it == m_procedures.end()) return 0;
  // Copied, because the procedure may destroy its own window and with it the stored copy.
  const rt::WindowProcedure call = it->second.second;
  return call(window, message, wparam, lparam);
}

bool DesktopHeadless::open_icon(rt::WindowHandle window) {
  Window* w = find(window);
  if (w == nullptr) return false;
  w->placement = 0;
  w->visible = true;
  m_restored.push_back(window);
  return true;
}

// Answers the previous parent. A top-level window's previous parent is the desktop, which
// has no handle here, so that case answers 0 like a failure; no caller tells them apart.
rt::WindowHandle DesktopHeadless::set_parent(rt::WindowHandle child, rt::WindowHandle parent) {
  Window* c = find(child);
  if (c == nullptr || (parent != 0 && find(parent) == nullptr)) return 0;
  // A window cannot become a child of itself or of one of its descendants.
  for (rt::WindowHandle up = parent; up != 0; up = find(up)->parent) {
    if (up == child) return 0;
  }
  const rt::WindowHandle previous = c->parent;
  auto& old_list = siblings(previous);
  old_list.erase(std::find(old_list.begin(), old_list.end(), child));
  c->parent = parent;
  auto& new_list = siblings(parent);
  new_list.insert(new_list.begin(), child);
  return previous;
}

void DesktopHeadless::destroy(rt::WindowHandle window) {
  Window* root = find(window);
  if (root == nullptr || root->destroying) return;
  // DestroyWindow sends WM_DESTROY to the window first and then to its children, each
  // before its own descendants; the windows go away only after every one has seen it.
  std::vector<rt::WindowHandle> order;
  std::vector<rt::WindowHandle> stack{window};
  while (!stack.empty()) {
    const rt::WindowHandle h = stack.back();
    stack.pop_back();
    Window* w = find(h);
    if (w == nullptr || (w->destroying && h != window)) continue;
    w->destroying = true;
    order.push_back(h);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  for (rt::WindowHandle h : order) {
    if (Window* w = find(h)) call_window_procedure(w->first, h, rt::kWmDestroy, 0, 0);
  }
  Window* top = find(window);
  if (top == nullptr) return;
  auto& list = siblings(top->parent);
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  for (rt::WindowHandle h : order) {
    for (auto it = m_procedures.begin(); it != m_procedures.end();) {
      it = it->second.first == h ? m_procedures.erase(it) : std::next(it);
    }
    m_windows.erase(h);
  }
}

void DesktopHeadless::bind_document(rt::WindowHandle ie_server, rt::Object document) {
  Window* w = find(ie_server);
  if (w == nullptr) return;
  register_window_message(kHtmlGetObject);
  w->document = std::move(document);
}

void DesktopHeadless::set_hung(rt::WindowHandle window, bool hung) {
  if (Window* w = find(window)) w->hung = hung;
}

void DesktopHeadless::set_silent(rt::WindowHandle window, bool silent) {
  if (Window* w = find(window)) w->silent = silent;
}

rt::WindowHandle DesktopHeadless::add_browser_window(std::string_view caption, rt::Object document) {
  const std::string title = std::string(caption) + " - Windows Internet Explorer";
  const rt::WindowHandle frame = add_window("IEFrame", title);
  const rt::WindowHandle tab = add_window("TabWindowClass", title, frame);
  const rt::WindowHandle view = add_window("Shell DocObject View", "", tab);
  const rt::WindowHandle server = add_window("Internet Explorer_Server", "", view);
  bind_document(server, std::move(document));
  return frame;
}

std::string DesktopHeadless::title(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w == nullptr ? std::string() : w->title;
}

void DesktopHeadless::set_title(rt::WindowHandle window, std::string_view title) {
  if (Window* w = find(window)) w->title = title;
}

bool DesktopHeadless::visible(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w != nullptr && w->visible;
}

void DesktopHeadless::set_visible(rt::WindowHandle window, bool visible) {
  if (Window* w = find(window)) w->visible = visible;
}

int DesktopHeadless::placement(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w == nullptr ? 0 : w->placement;
}

void DesktopHeadless::set_placement(rt::WindowHandle window, int placement) {
  if (Window* w = find(window)) w->placement = std::clamp(placement, 0, 3);
}

int DesktopHeadless::translucency(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w == nullptr ? 255 : w->alpha;
}

void DesktopHeadless::set_translucency(rt::WindowHandle window, int alpha) {
  if (Window* w = find(window)) w->alpha = std::clamp(alpha, 0, 255);
}

bool DesktopHeadless::in_taskbar(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w != nullptr && w->in_taskbar;
}

void DesktopHeadless::set_in_taskbar(rt::WindowHandle window, bool shown) {
  if (Window* w = find(window)) w->in_taskbar = shown;
}

rt::WindowHandle DesktopHeadless::parent(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w == nullptr ? 0 : w->parent;
}

std::vector<rt::WindowHandle> DesktopHeadless::children(rt::WindowHandle window) const {
  const Window* w = find(window);
  return w == nullptr ? std::vector<rt::WindowHandle>{} : w->children;
}

int DesktopHeadless::procedure_depth(rt::WindowHandle window) const {
  const Window* w = find(window);
  if (w == nullptr) return 0;
  int depth = 0;
  // Each procedure was set after the one it replaced, so the walk always ends.
  for (rt::ProcedureRef ref = w->first; ref != 0;) {
    ++depth;
    auto it = w->replaced.find(ref);
    ref = it == w->replaced.end() ? 0 : it->second;
  }
  return depth;
}

}  // namespace hl
