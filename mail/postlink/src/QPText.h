// Texts between the client's objects (BSTRs) and the transport.
#pragma once

#include <string>

#include "ole/oleauto.h"

// A BSTR the caller owns, freed at the end of its scope.
class QPBstr {
 public:
  QPBstr() = default;
  explicit QPBstr(const std::string& text) : m_b(vlm::ole::bstrFromUtf8(text)) {}
  ~QPBstr() { SysFreeString(m_b); }
  QPBstr(const QPBstr&) = delete;
  QPBstr& operator=(const QPBstr&) = delete;
  BSTR* out() {
    SysFreeString(m_b);
    m_b = nullptr;
    return &m_b;
  }
  operator BSTR() const { return m_b; }
  std::string text() const { return m_b ? vlm::ole::utf8FromBstr(m_b) : std::string(); }

 private:
  BSTR m_b = nullptr;
};

// Copies text into a caller's buffer of `size` bytes, always terminated.
void copyBounded(char* buffer, size_t size, const std::string& text);
// ASCII upper case.
std::string upperText(std::string text);
bool containsText(const std::string& text, const char* part);
