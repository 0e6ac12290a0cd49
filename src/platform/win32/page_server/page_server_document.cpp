#include "platform/win32/page_server/page_server_document.h"

#include <windows.h>
#include <oleauto.h>

#include <vector>

namespace w32::page_server {

namespace {

using testing::TestDispatch;

HRESULT answer_text(VARIANT* result, const std::wstring& text) {
  if (result != nullptr) {
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  return S_OK;
}

HRESULT answer_number(VARIANT* result, int number) {
  if (result != nullptr) {
    result->vt = VT_I4;
    result->lVal = number;
  }
  return S_OK;
}

HRESULT answer_object(VARIANT* result, IDispatch* object) {
  if (result != nullptr) {
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    if (object != nullptr) object->AddRef();
  }
  return S_OK;
}

std::wstring text_of(const VARIANT* v) {
  VARIANT copy;
  VariantInit(&copy);
  std::wstring text;
  if (SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_BSTR))) {
    text.assign(copy.bstrVal, SysStringLen(copy.bstrVal));
  }
  VariantClear(&copy);
  return text;
}

bool same_ignoring_case(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

struct Element {
  std::wstring tag, id, name, type, value, href, text;
  bool has_href = false;
  int clicks = 0;
  int submits = 0;
  bool refuses_submit = false;
  ComPtr<TestDispatch> object;
};

using Elements = std::vector<std::shared_ptr<Element>>;

// A property that the tests may read and the page operations may write.
void add_field(TestDispatch& object, const wchar_t* name, std::wstring Element::*field, Element* e,
               bool writable) {
  object.add(name, [e, field, writable](WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result) {
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
      if (!writable || args.size() != 1) return DISP_E_MEMBERNOTFOUND;
      (*e).*field = text_of(args[0]);
      return S_OK;
    }
    return answer_text(result, (*e).*field);
  });
}

// The members hold the element by a plain pointer: the element owns its COM object, and
// the page owns its elements for as long as the document lives.
void add_element_members(Element* e) {
  TestDispatch& object = *e->object.get();
  object.add(L"tagName", [e](WORD, const auto&, VARIANT* result) {
    std::wstring upper = e->tag;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return answer_text(result, upper);
  });
  add_field(object, L"id", &Element::id, e, false);
  add_field(object, L"name", &Element::name, e, false);
  add_field(object, L"type", &Element::type, e, false);
  add_field(object, L"value", &Element::value, e, e->tag == L"input");
  add_field(object, L"href", &Element::href, e, false);
  add_field(object, L"innerText", &Element::text, e, false);
  object.add(L"click", [e](WORD, const auto&, VARIANT*) {
    ++e->clicks;
    return S_OK;
  });
  object.add(L"clicks", [e](WORD, const auto&, VARIANT* result) { return answer_number(result, e->clicks); });
  if (e->tag != L"form") return;
  object.add(L"submit", [e](WORD, const auto&, VARIANT*) {
    if (e->refuses_submit) return E_ACCESSDENIED;
    ++e->submits;
    return S_OK;
  });
  object.add(L"submits", [e](WORD, const auto&, VARIANT* result) { return answer_number(result, e->submits); });
  object.add(L"refusesSubmit", [e](WORD flags, const std::vector<const VARIANT*>& args, VARIANT*) {
    if ((flags & DISPATCH_PROPERTYPUT) == 0 || args.size() != 1) return DISP_E_MEMBERNOTFOUND;
    VARIANT truth;
    VariantInit(&truth);
    if (FAILED(VariantChangeType(&truth, const_cast<VARIANT*>(args[0]), 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
    e->refuses_submit = truth.boolVal != VARIANT_FALSE;
    return S_OK;
  });
}

std::shared_ptr<Element> element(std::wstring tag, std::wstring id, std::wstring name, std::wstring type,
                                 std::wstring value, const wchar_t* href, std::wstring text) {
  auto e = std::make_shared<Element>();
  e->tag = std::move(tag);
  e->id = std::move(id);
  e->name = std::move(name);
  e->type = std::move(type);
  e->value = std::move(value);
  e->has_href = href != nullptr;
  e->href = href != nullptr ? href : L"";
  e->text = std::move(text);
  e->object = TestDispatch::make();
  add_element_members(e.get());
  return e;
}

Elements fixed_page() {
  return {
      element(L"a", L"home", L"", L"", L"", L"http://page.example/", L"首页"),
      element(L"a", L"news", L"", L"", L"", L"http://page.example/news/", L"新闻中心"),
      element(L"a", L"mail", L"", L"", L"", nullptr, L"联系我们"),
      element(L"input", L"q", L"q", L"text", L"", nullptr, L""),
      element(L"input", L"go", L"go", L"submit", L"搜索", nullptr, L""),
      element(L"form", L"search", L"search", L"", L"", nullptr, L""),
      element(L"form", L"order", L"order", L"", L"", nullptr, L""),
  };
}

// A collection of the elements that keep answers true for, in page order.
template <typename Keep>
ComPtr<TestDispatch> collection(const Elements& all, Keep keep) {
  auto found = std::make_shared<Elements>();
  for (const auto& e : all) {
    if (keep(*e)) found->push_back(e);
  }
  auto list = TestDispatch::make();
  list->add(L"length", [found](WORD, const auto&, VARIANT* result) {
    return answer_number(result, static_cast<int>(found->size()));
  });
  // A missing index reads as 0, as the browser control's collections take it.
  list->add(L"item", [found](WORD, const std::vector<const VARIANT*>& args, VARIANT* result) {
    VARIANT index;
    VariantInit(&index);
    if (args.empty()) {
      index.vt = VT_I4;
      index.lVal = 0;
    } else if (FAILED(VariantChangeType(&index, const_cast<VARIANT*>(args[0]), 0, VT_I4))) {
      return DISP_E_TYPEMISMATCH;
    }
    if (index.lVal < 0 || index.lVal >= static_cast<LONG>(found->size())) return answer_object(result, nullptr);
    return answer_object(result, (*found)[static_cast<std::size_t>(index.lVal)]->object.get());
  });
  return list;
}

// Each answer hands out a new collection object, which the caller then owns.
HRESULT answer_collection(VARIANT* result, ComPtr<TestDispatch> list) {
  if (result != nullptr) {
    result->vt = VT_DISPATCH;
    result->pdispVal = list.detach();
  }
  return S_OK;
}

void add_scan_members(TestDispatch& document, const std::shared_ptr<Page>& page) {
  auto root = TestDispatch::make();
  root->add(L"outerHTML", [page](WORD, const auto&, VARIANT* result) { return answer_text(result, page->markup); });
  auto location = TestDispatch::make();
  location->add(L"", [page](WORD, const auto&, VARIANT* result) { return answer_text(result, page->address); });
  location->add(L"href", [page](WORD, const auto&, VARIANT* result) { return answer_text(result, page->address); });
  document.add_object(L"documentElement", ComPtr<IDispatch>::share(root.get()));
  document.add_object(L"location", ComPtr<IDispatch>::share(location.get()));
  document.add(L"open", [page](WORD, const auto&, VARIANT*) {
    page->written.clear();
    return S_OK;
  });
  document.add(L"write", [page](WORD, const std::vector<const VARIANT*>& args, VARIANT*) {
    for (const VARIANT* a : args) {
      if (a->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
      page->written.append(a->bstrVal, SysStringLen(a->bstrVal));
    }
    return S_OK;
  });
  document.add(L"close", [page](WORD, const auto&, VARIANT*) {
    page->markup = page->written;
    ++page->rewrites;
    return S_OK;
  });
  document.add(L"rewrites", [page](WORD, const auto&, VARIANT* result) { return answer_number(result, page->rewrites); });
}

void add_element_lookups(TestDispatch& document, const std::shared_ptr<Elements>& all) {
  document.add(L"getElementsByTagName", [all](WORD, const std::vector<const VARIANT*>& args, VARIANT* result) {
    const std::wstring tag = args.empty() ? std::wstring() : text_of(args[0]);
    return answer_collection(result, collection(*all, [&](const Element& e) {
                               return tag == L"*" || same_ignoring_case(e.tag, tag);
                             }));
  });
  document.add(L"getElementsByName", [all](WORD, const std::vector<const VARIANT*>& args, VARIANT* result) {
    const std::wstring name = args.empty() ? std::wstring() : text_of(args[0]);
    return answer_collection(result, collection(*all, [&](const Element& e) { return !name.empty() && e.name == name; }));
  });
  document.add(L"links", [all](WORD, const auto&, VARIANT* result) {
    return answer_collection(result, collection(*all, [](const Element& e) { return e.tag == L"a" && e.has_href; }));
  });
  document.add(L"forms", [all](WORD, const auto&, VARIANT* result) {
    return answer_collection(result, collection(*all, [](const Element& e) { return e.tag == L"form"; }));
  });
  document.add(L"getElementById", [all](WORD, const std::vector<const VARIANT*>& args, VARIANT* result) {
    const std::wstring id = args.empty() ? std::wstring() : text_of(args[0]);
    for (const auto& e : *all) {
      if (!id.empty() && e->id == id) return answer_object(result, e->object.get());
    }
    return answer_object(result, nullptr);
  });
}

}  // namespace

IID html_document_iid() {
  return IID{0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};
}

ComPtr<TestDispatch> make_document(const std::shared_ptr<Page>& page) {
  auto document = TestDispatch::make({html_document_iid()});
  add_scan_members(*document.get(), page);
  add_element_lookups(*document.get(), std::make_shared<Elements>(fixed_page()));
  return document;
}

}  // namespace w32::page_server
