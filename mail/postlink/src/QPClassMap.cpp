/*
 * Translates between message types, client classes, queue kinds and address forms by plain text
 * matching. The searches are case-sensitive; only the queue lookup upper-cases its input first.
 */
#include "QPClassMap.h"

#include <cstring>

#include "LinkLog.h"
#include "QPText.h"
#include "cmdqueue/cmdqueue.h"

void copyBounded(char* buffer, size_t size, const std::string& text) {
  if (!buffer || size == 0) return;
  // One byte is kept for the terminator: "hello" into 4 bytes becomes "hel".
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string upperText(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

bool containsText(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string sendClassFor(const char* messageType) {
  std::string type = messageType ? messageType : "";
#ifdef XE_LINKPOST_BUILD
  if (type.empty() || containsText(type, "IPM.KORVANE")) return "QP.MESSAGE.MAIL." + type;
  return type;
#else
  if (type.empty()) return "QP.MESSAGE.MAIL";
  // The whole type is kept behind the prefix, so messageTypeOf can recover it on receipt.
  if (containsText(type, "KORVANE")) return "QP.MESSAGE.TASK." + type;
  return type;
#endif
}

bool isTaskClass(const std::string& messageClass) { return containsText(messageClass, "QP.MESSAGE.TASK"); }

std::string messageTypeOf(const std::string& messageClass) {
  size_t at = messageClass.find("IPM.KORVANE");
  // "IPC.KORVANE" is sought only when "IPM.KORVANE" does not occur.
  if (at == std::string::npos) at = messageClass.find("IPC.KORVANE");
  return at == std::string::npos ? messageClass : messageClass.substr(at);
}

int getQueueKindFromClass(std::string& messageClass) {
  messageClass = upperText(messageClass);
  const WorkflowMessageClass* row = workflowClassNamed(messageClass);
  return row ? row->kind : 255;
}

std::string normalizeQPAddress(const std::string& address) {
  QPLOG(64, "kvqpmgr:normalizeQPAddress BEFORE %s\r\n", address.c_str());
  std::string out = address;
  if (address.rfind("ZQP:", 0) == 0) {
    // "ZQP:bob@sales" leaves "bob@sales"; the parts around the first "@" are swapped to give
    // "sales.bob".
    std::string rest = address.substr(4);
    size_t at = rest.find('@');
    out = at == std::string::npos ? rest : rest.substr(at + 1) + "." + rest.substr(0, at);
  }
  QPLOG(64, "kvqpmgr:normalizeQPAddress AFTER %s\r\n", out.c_str());
  return out;
}
