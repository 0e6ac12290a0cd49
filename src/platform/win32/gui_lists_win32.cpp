// Texts appended to edit boxes, and the items of list boxes, combo boxes, list views and
// tree views.

#include "platform/win32/gui_win32.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

using rt::ControlKind;

struct ListMessages {
  UINT add, remove, clear, count, text_length, text;
};

// The list-box and combo-box messages that do the same work.
const ListMessages* messages_for(ControlKind kind) {
  static constexpr ListMessages kList{LB_ADDSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                      LB_GETCOUNT,  LB_GETTEXTLEN,   LB_GETTEXT};
  static constexpr ListMessages kCombo{CB_ADDSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                       CB_GETCOUNT,  CB_GETLBTEXTLEN, CB_GETLBTEXT};
  if (kind == ControlKind::ListBox) return &kList;
  if (kind == ControlKind::ComboBox) return &kCombo;
  return nullptr;
}

std::string list_view_item(HWND hwnd, int index) {
  std::wstring text(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const auto length = SendMessageW(hwnd, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return cp936_from_wide(text);
}

}  // namespace

void GuiWin32::append_text(std::string_view form, std::string_view name, std::string_view t) {
  FormControl* c = control(form, name);
  if (!c) return;
  c->text += t;
  if (!c->hwnd) return;
  const std::wstring added = wide_from_cp936(t);
  if (c->spec->kind == ControlKind::EditBox) {
    // Replacing the empty selection at the end appends without reading the whole text.
    const int end = GetWindowTextLengthW(c->hwnd);
    SendMessageW(c->hwnd, EM_SETSEL, end, end);
    SendMessageW(c->hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  } else {
    SetWindowTextW(c->hwnd, wide_from_cp936(get(form, name, rt::Prop::Text).to_text() + std::string(t)).c_str());
  }
}

void GuiWin32::focus(std::string_view form, std::string_view name) {
  if (FormControl* c = control(form, name); c && c->hwnd) SetFocus(c->hwnd);
}

std::intptr_t GuiWin32::send_control_message(std::string_view form, std::string_view name,
                                             std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam) {
  const rt::WindowHandle target = window_handle(form, name);
  if (target == 0) return 0;
  return SendMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target)), message, wparam, lparam);
}

int GuiWin32::list_add(std::string_view form, std::string_view name, std::string_view item) {
  FormControl* c = control(form, name);
  if (!c || !c->hwnd) return -1;
  const std::wstring text = wide_from_cp936(item);
  if (const ListMessages* m = messages_for(c->spec->kind)) {
    const auto index = SendMessageW(c->hwnd, m->add, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return index < 0 ? -1 : static_cast<int>(index);
  }
  if (c->spec->kind != ControlKind::ListView) return -1;
  LVITEMW row{};
  row.mask = LVIF_TEXT;
  row.iItem = static_cast<int>(SendMessageW(c->hwnd, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = const_cast<wchar_t*>(text.c_str());
  return static_cast<int>(SendMessageW(c->hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
}

bool GuiWin32::list_delete(std::string_view form, std::string_view name, int index) {
  FormControl* c = control(form, name);
  if (!c || !c->hwnd || index < 0) return false;
  if (const ListMessages* m = messages_for(c->spec->kind)) {
    return SendMessageW(c->hwnd, m->remove, index, 0) >= 0;
  }
  return c->spec->kind == ControlKind::ListView && SendMessageW(c->hwnd, LVM_DELETEITEM, index, 0);
}

void GuiWin32::list_clear(std::string_view form, std::string_view name) {
  FormControl* c = control(form, name);
  if (!c || !c->hwnd) return;
  if (const ListMessages* m = messages_for(c->spec->kind)) {
    SendMessageW(c->hwnd, m->clear, 0, 0);
  } else if (c->spec->kind == ControlKind::ListView) {
    SendMessageW(c->hwnd, LVM_DELETEALLITEMS, 0, 0);
  }
}

int GuiWin32::list_count(std::string_view form, std::string_view name) const {
  const FormControl* c = control(form, name);
  if (!c || !c->hwnd) return 0;
  if (const ListMessages* m = messages_for(c->spec->kind)) {
    const auto count = SendMessageW(c->hwnd, m->count, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
  }
  if (c->spec->kind != ControlKind::ListView) return 0;
  return static_cast<int>(SendMessageW(c->hwnd, LVM_GETITEMCOUNT, 0, 0));
}

std::string GuiWin32::list_item(std::string_view form, std::string_view name, int index) const {
  const FormControl* c = control(form, name);
  if (!c || !c->hwnd || index < 0 || index >= list_count(form, name)) return {};
  if (const ListMessages* m = messages_for(c->spec->kind)) {
    const auto length = SendMessageW(c->hwnd, m->text_length, index, 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(c->hwnd, m->text, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return cp936_from_wide(text);
  }
  return c->spec->kind == ControlKind::ListView ? list_view_item(c->hwnd, index) : std::string();
}

int GuiWin32::tree_add(std::string_view form, std::string_view name, int parent, std::string_view text,
                       int) {
  // Every placement number is taken as "after the last item": the tree of the program
  // only ever appends.
  FormControl* c = control(form, name);
  if (!c || !c->hwnd || c->spec->kind != ControlKind::TreeView) return 0;
  HTREEITEM under = TVI_ROOT;
  if (parent != 0) {
    const auto found = c->tree_items.find(parent);
    if (found == c->tree_items.end()) return 0;
    under = found->second;
  }
  const std::wstring wide = wide_from_cp936(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = under;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(wide.c_str());
  const auto item = reinterpret_cast<HTREEITEM>(
      SendMessageW(c->hwnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!item) return 0;
  const int id = ++c->last_tree_id;
  c->tree_items[id] = item;
  return id;
}

int GuiWin32::tree_count(std::string_view form, std::string_view name) const {
  const FormControl* c = control(form, name);
  if (!c || !c->hwnd || c->spec->kind != ControlKind::TreeView) return 0;
  return static_cast<int>(SendMessageW(c->hwnd, TVM_GETCOUNT, 0, 0));
}

}  // namespace w32
