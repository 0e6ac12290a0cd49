// A COM object of the tests' own with a table of named members, standing where a page's
// document, a request object or an element would: the tests see exactly which call,
// flags and arguments arrived, and how many references the object still has. Names are
// looked up ignoring case, as automation objects do.
#pragma once

#include <oaidl.h>
#include <oleauto.h>

#include <atomic>
#include <cwctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/com_ptr_win32.h"

namespace w32::testing {

// A member's behaviour: the Invoke flags, the arguments in the caller's order (a written
// value last) and the VARIANT to answer into (null when the caller wants no answer).
using MemberHandler = std::function<HRESULT(WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result)>;

class TestDispatch final : public IDispatch {
 public:
  // The object starts with one reference, which the ComPtr holds. Extra interface ids
  // are answered with the object's IDispatch, as a dual interface would be.
  static ComPtr<TestDispatch> make(std::vector<IID> extra_interfaces = {}) {
    return ComPtr<TestDispatch>::adopt(new TestDispatch(std::move(extra_interfaces)));
  }

  // An empty name is the default member (DISPID_VALUE).
  void add(std::wstring name, MemberHandler handler) {
    const DISPID id = name.empty() ? DISPID_VALUE : static_cast<DISPID>(m_members.size() + 1);
    m_members.push_back({lower(std::move(name)), id, std::move(handler)});
  }
  // A read-only property with a fixed text.
  void add_text(std::wstring name, std::wstring text) {
    add(std::move(name), [text](WORD, const std::vector<const VARIANT*>&, VARIANT* result) {
      if (result != nullptr) {
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      }
      return S_OK;
    });
  }
  // A read-only property answering another object.
  void add_object(std::wstring name, ComPtr<IDispatch> object) {
    add(std::move(name), [object](WORD, const std::vector<const VARIANT*>&, VARIANT* result) {
      if (result != nullptr) {
        result->vt = VT_DISPATCH;
        result->pdispVal = ComPtr<IDispatch>(object).detach();
      }
      return S_OK;
    });
  }

  ULONG references() const { return m_references; }
  // The flags of the last Invoke, and the id of its first named argument (0: none).
  WORD last_flags() const { return m_last_flags; }
  DISPID last_named_argument() const { return m_last_named; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    bool known = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch);
    for (const IID& extra : m_extra) known = known || IsEqualIID(iid, extra);
    if (!known) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1 || names == nullptr || ids == nullptr) return E_INVALIDARG;
    const std::wstring wanted = lower(names[0]);
    for (const Member& m : m_members) {
      if (m.name == wanted) {
        ids[0] = m.id;
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    m_last_flags = flags;
    m_last_named = params != nullptr && params->cNamedArgs > 0 ? params->rgdispidNamedArgs[0] : 0;
    for (const Member& m : m_members) {
      if (m.id != id) continue;
      std::vector<const VARIANT*> args;
      if (params != nullptr) {
        for (UINT i = params->cArgs; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
      }
      const HRESULT hr = m.handler(flags, args, result);
      // An exception comes with texts for the caller to free, as a script's error does.
      if (hr == DISP_E_EXCEPTION && exception != nullptr) {
        exception->bstrSource = SysAllocString(L"TestDispatch");
        exception->bstrDescription = SysAllocString(L"对象出错");
        exception->scode = E_FAIL;
      }
      return hr;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  struct Member {
    std::wstring name;
    DISPID id;
    MemberHandler handler;
  };

  explicit TestDispatch(std::vector<IID> extra) : m_extra(std::move(extra)) {}
  ~TestDispatch() = default;

  static std::wstring lower(std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
    return name;
  }

  std::atomic<ULONG> m_references{1};
  WORD m_last_flags = 0;
  DISPID m_last_named = 0;
  std::vector<IID> m_extra;
  std::vector<Member> m_members;
};

}  // namespace w32::testing
