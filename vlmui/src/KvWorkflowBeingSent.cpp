#include "vlmui/KvWorkflowBeingSent.h"

#include <cstdlib>
#include <string>

#include "registry/winreg.h"

namespace {
constexpr const char* kKey = "QPWF\\WorkflowBeingSent";
}

KvWorkflowBeingSent::KvWorkflowBeingSent(LONG bit, BOOL active) : m_bit(bit), m_active(active) {
  if (m_active) setBit(m_bit, TRUE);
}

KvWorkflowBeingSent::~KvWorkflowBeingSent() {
  if (m_active) setBit(m_bit, FALSE);
}

LONG KvWorkflowBeingSent::current() {
  char text[32] = "";
  LONG size = sizeof text;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, kKey, text, &size) != ERROR_SUCCESS) return 0;
  return static_cast<LONG>(std::strtol(text, nullptr, 10));
}

void KvWorkflowBeingSent::setBit(LONG bit, BOOL on) {
  LONG value = current();
  value = on ? (value | bit) : (value & ~bit);
  std::string text = std::to_string(value);
  RegSetValueA(HKEY_CLASSES_ROOT, kKey, REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
}
