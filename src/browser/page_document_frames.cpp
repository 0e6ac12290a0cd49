// The parts of the attached page beside its elements: frames, the page's window
// (navigation and scripts), properties read with an argument, forms, pop-up windows and
// element lists by tag.
#include "browser/page_document.h"
#include "runtime/text.h"

namespace tav {

namespace {

// Search modes of the frame and form look-ups.
constexpr int kByName = 0;
constexpr int kById = 1;
constexpr int kByPosition = 2;

// Frames compare their names and ids ignoring the case of ASCII letters, forms exactly.
enum class Compare { ignoring_case, exactly };

// The first item of the collection whose member fits the key, in document order.
rt::Object first_with(const rt::Object& items, std::string_view member, std::string_view key,
                      Compare compare) {
  const std::string wanted = compare == Compare::ignoring_case ? rt::ascii_lower(key) : std::string(key);
  const int n = items.get("length").to_int();
  for (int i = 1; i <= n; ++i) {
    rt::Object candidate = items.call("item", {page_index(i)}).to_object();
    std::string text = candidate.get(member).to_text();
    if (compare == Compare::ignoring_case) text = rt::ascii_lower(text);
    if (text == wanted) return candidate;
  }
  return {};
}

// Modes 0 and 1 of both look-ups; empty for any other mode.
rt::Object first_by_name_or_id(const rt::Object& items, std::string_view key, int mode, Compare compare) {
  if (mode == kByName) return first_with(items, "name", key, compare);
  if (mode == kById) return first_with(items, "id", key, compare);
  return {};
}

std::string hex_byte(std::uint32_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(byte >> 4) & 0xF], kDigits[byte & 0xF]};
}

}  // namespace

int PageDocument::frame_count() const {
  return m_document.get("frames").to_object().get("length").to_int();
}

rt::Object PageDocument::get_frame(std::string_view key, int mode) const {
  const rt::Object frames = m_document.get("frames").to_object();
  if (mode != kByPosition) return first_by_name_or_id(frames, key, mode, Compare::ignoring_case);
  const int position = rt::text_to_int(key);
  if (position < 1 || position > frames.get("length").to_int()) return {};
  return frames.call("item", {page_index(position)}).to_object();
}

rt::Object PageDocument::get_frame_element(std::string_view key, int mode) const {
  return get_frame(key, mode).get("frameElement").to_object();
}

void PageDocument::navigate(std::string_view address) {
  m_document.get("parentWindow").to_object().call("navigate", {rt::Variant(address)});
}

void PageDocument::exec_script(std::string_view code, std::string_view engine) {
  m_document.get("parentWindow").to_object().call("execScript", {rt::Variant(code), rt::Variant(engine)});
}

std::string PageDocument::read_property_with_argument(std::string_view name, std::string_view argument) const {
  return m_document.get(name, {rt::Variant(argument)}).to_text();
}

rt::Object PageDocument::get_form(std::string_view key, int mode) const {
  const rt::Object forms = m_document.get("forms").to_object();
  if (mode != kByPosition) return first_by_name_or_id(forms, key, mode, Compare::exactly);
  // Each form is fetched in turn until the wanted position comes up.
  const int position = rt::text_to_int(key);
  const int n = forms.get("length").to_int();
  for (int i = 1; i <= n; ++i) {
    rt::Object candidate = forms.call("item", {page_index(i)}).to_object();
    if (i == position) return candidate;
  }
  return {};
}

bool PageDocument::submit_form(std::string_view key, int mode) {
  // The submit call's own outcome is the answer: a form that the page refuses to submit
  // has not been submitted. No form found means no call, which fails too.
  return get_form(key, mode).try_call("submit");
}

rt::Object PageDocument::show_popup(int x, int y, int width, int height, std::string_view html,
                                    std::int32_t background_colour, int border_width,
                                    std::int32_t border_colour, std::optional<rt::Object> anchor) {
  const rt::Object popup = m_document.get("parentWindow").to_object().call("createPopup").to_object();
  const rt::Object body = popup.get("document").to_object().get("body").to_object();
  const rt::Object style = body.get("style").to_object();
  style.put("backgroundColor", rt::Variant(colour_to_hex(background_colour)));
  style.put("border", rt::Variant("solid " + colour_to_hex(border_colour) + " " +
                                  rt::int_text(border_width) + "px"));
  body.put("innerHTML", rt::Variant(html));
  std::vector<rt::Variant> place = {rt::Variant(std::int32_t{x}), rt::Variant(std::int32_t{y}),
                                    rt::Variant(std::int32_t{width}), rt::Variant(std::int32_t{height})};
  if (anchor) place.emplace_back(*anchor);
  popup.call("show", place);
  return popup;
}

void PageDocument::hide_popup(const rt::Object& popup) { popup.call("hide"); }

std::string PageDocument::colour_to_hex(std::int32_t colour) {
  const auto bits = static_cast<std::uint32_t>(colour);
  return hex_byte(bits) + hex_byte(bits >> 8) + hex_byte(bits >> 16);
}

rt::Object PageDocument::get_elements_by_tag(std::string_view tag) const {
  return m_document.call("getElementsByTagName", {rt::Variant(tag)}).to_object();
}

}  // namespace tav
