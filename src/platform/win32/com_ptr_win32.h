// Owners of COM resources: one reference to an interface, one VARIANT and one BSTR. Each
// gives its resource back exactly once (Release, VariantClear, SysFreeString), so that no
// path through the late-bound calls, failures included, leaks or frees twice.
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <unknwn.h>

#include <utility>

namespace w32 {

// Holds one reference to a COM interface.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already holds (as functions with an out-pointer
  // give them).
  static ComPtr adopt(T* p) {
    ComPtr c;
    c.m_p = p;
    return c;
  }
  // Adds a reference of its own to a pointer the caller keeps.
  static ComPtr share(T* p) {
    if (p != nullptr) p->AddRef();
    return adopt(p);
  }
  ComPtr(const ComPtr& other) : m_p(other.m_p) {
    if (m_p != nullptr) m_p->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }
  ~ComPtr() { reset(); }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  void reset() {
    if (m_p != nullptr) std::exchange(m_p, nullptr)->Release();
  }
  // For functions that answer a new reference through an out-pointer; what was held is
  // let go first.
  T** put() {
    reset();
    return &m_p;
  }
  // The reference goes to the caller, who must release it.
  T* detach() { return std::exchange(m_p, nullptr); }

  // Asks the object for another of its interfaces; empty when it has none.
  template <typename U>
  ComPtr<U> query(REFIID iid) const {
    ComPtr<U> out;
    if (m_p != nullptr) m_p->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  T* m_p = nullptr;
};

// A VARIANT that clears itself. It starts as VT_EMPTY.
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&m_v); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  UniqueVariant(UniqueVariant&& other) noexcept : m_v(other.m_v) { VariantInit(&other.m_v); }
  ~UniqueVariant() { VariantClear(&m_v); }

  VARIANT* get() { return &m_v; }
  const VARIANT* get() const { return &m_v; }
  // Clears what is held and hands the VARIANT out to be filled.
  VARIANT* put() {
    VariantClear(&m_v);
    return &m_v;
  }

 private:
  VARIANT m_v;
};

// A BSTR that frees itself.
class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(BSTR b) : m_b(b) {}
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  ~UniqueBstr() { SysFreeString(m_b); }
  BSTR get() const { return m_b; }

 private:
  BSTR m_b = nullptr;
};

}  // namespace w32
