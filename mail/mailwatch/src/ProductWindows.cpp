/*
 * Finds the windows of the system's programs at mail shut-down and asks them to close. A window
 * must match by class or title and also by owning program, or it is left alone. closeApps goes
 * through all top-level windows and carries its texts and count along in one struct; the delivery
 * and broker windows are looked up directly. The time limits are read from the registry at each
 * use.
 */
#include "ProductWindows.h"

#include <cstring>
#include <vector>

#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "support/xewindows.h"

namespace davezo {

namespace {

// The product texts in the order they are tested, each with the programs
// that may own a window showing it (the report window is TASKRUN's).
struct ProductText {
  UINT id;
  const char* const* owners;
};
// The lists carry no length; the empty string ends them.
const char* const kHub[] = {"FLOWHUB", ""};
const char* const kTaskrun[] = {"TASKRUN", ""};
const char* const kTracker[] = {"TRACKER", ""};
const char* const kDrafter[] = {"DRAFTER", ""};
constexpr UINT kDesignerText = 10054;
const ProductText kProductTexts[] = {
    {10038, kHub}, {10058, kHub}, {10039, kTaskrun}, {10040, kTaskrun}, {10041, kTracker}, {kDesignerText, kDrafter},
};
const char* const kDeliveryPrograms[] = {"TASKDROP", "XCHDROP", ""};
const char* const kBrokerPrograms[] = {"FLOWBROKER", ""};
const char* const kItemPrograms[] = {"TASKRUN", "TRACKER", ""};

// Sends `message` and waits at most the CloseTimeout setting for it to be
// handled.
void sendBounded(HWND window, UINT message, const char* what) {
  LONG timeout = kDefaultCloseTimeoutMs;
  getRegistryNumber(DAVEZO_KEY_CLOSETIMEOUT, &timeout, kDefaultCloseTimeoutMs);
  // Zero or less falls back to the default: -1 turned into a UINT would mean a wait of some 49
  // days.
  if (timeout <= 0) timeout = kDefaultCloseTimeoutMs;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(timeout), &result))
    writeDebugLog(DBG_ERROR, "davezo:%s, window %#lx did not answer, going on\r\n", what,
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
}

struct LoadedText {
  UINT id;
  const char* const* owners;
  char text[256];
};

// Lives on closeApps' stack; EnumWindows returns only after its last callback, so the pointer
// stays good.
struct CloseAppsRun {
  std::vector<LoadedText> texts;
  int told = 0;
};

BOOL CALLBACK closeAppIfProduct(HWND window, LPARAM param) {
  auto* run = reinterpret_cast<CloseAppsRun*>(param);
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  for (const LoadedText& t : run->texts) {
    // The first text found settles the window, whoever owns it, so a title holding two texts is
    // not told twice.
    if (!titleContains(title, t.text)) continue;
    // A window of another program that merely shows the text is left alone.
    if (!isWindowOfProgram(window, t.owners)) {
      writeDebugLog(DBG_ERROR, "davezo:closeApps, not ours: %s\r\n", title);
      break;
    }
    // The post returns at once, so a designer asking its user does not hold up the rest.
    if (t.id == kDesignerText)
      PostMessageA(window, WM_USERPUBLIC_CLOSE_APP, 0, 0);
    else
      sendBounded(window, WM_USERPUBLIC_CLOSE_APP, "closeApps");
    ++run->told;
    writeDebugLog(DBG_ERROR, "davezo:closeApps (Velmora) %s\r\n", title);
    break;
  }
  // TRUE keeps the enumeration going.
  return TRUE;
}

// The broker's window, when it exists and is the broker's.
HWND brokerWindow() {
  HWND window = FindWindowA(nullptr, XE_BROKER_TITLE);
  return window && isWindowOfProgram(window, kBrokerPrograms) ? window : nullptr;
}

}  // namespace

// An empty text is refused because strstr would find it in every title.
bool titleContains(const char* title, const char* text) {
  return title && text && *text && std::strstr(title, text) != nullptr;
}

void closeSystemApps() {
  HWND window = FindWindowA(XE_DELIVERY_CLASS, nullptr);
  if (!window || !isWindowOfProgram(window, kDeliveryPrograms)) return;
  writeDebugLog(DBG_ERROR, "davezo:closeSystemApps, closing %s\r\n", XE_DELIVERY_CLASS);
  sendBounded(window, WM_CLOSE, "closeSystemApps");
}

int closeApps() {
  CloseAppsRun run;
  for (const ProductText& p : kProductTexts) {
    LoadedText t{p.id, p.owners, ""};
    // A text that cannot be loaded is dropped, and its windows are not told.
    if (loadLanguageString(p.id, t.text, sizeof t.text) > 0) run.texts.push_back(t);
  }
  if (run.texts.empty()) return 0;
  EnumWindows(closeAppIfProduct, reinterpret_cast<LPARAM>(&run));
  return run.told;
}

void closeBroker() {
  if (!brokerWindow()) return;
  LONG seconds = kDefaultShutdownWaitSeconds;
  getRegistryNumber(DAVEZO_KEY_SHUTDOWNWAIT, &seconds, kDefaultShutdownWaitSeconds);
  // Zero is allowed and means giving up at the first look if an item program runs.
  if (seconds < 0) seconds = kDefaultShutdownWaitSeconds;
  DWORD start = GetTickCount();
  while (AreProcessesActive(kItemPrograms) == XE_PROC_ACTIVE) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 gives
    // 512 ms.
    if (GetTickCount() - start >= static_cast<DWORD>(seconds) * 1000) {
      writeDebugLog(DBG_ERROR, "davezo:WMSHUTDOWN, TASKRUN or TRACKER still runs after %ld s, closing anyway\r\n",
                    static_cast<long>(seconds));
      break;
    }
    waitStep();
  }
  // The broker may have ended while we waited.
  HWND window = brokerWindow();
  if (!window) return;
  writeDebugLog(DBG_ERROR, "davezo:WMSHUTDOWN, closing HJT_FLOWBROKER\r\n");
  sendBounded(window, WM_CLOSE, "WMSHUTDOWN");
}

}  // namespace davezo
