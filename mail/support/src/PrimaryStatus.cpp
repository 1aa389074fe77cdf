// The primary-workflow-machine status of the current user, its change and
// the dialog that asks the user.
#include "mailbind/xemapi.h"
#include "support/xecommon.h"
#include "support/xeprimary.h"
#include "support/xeprogstart.h"
#include "user/windlg.h"

namespace {

// Texts of the mail user as the mail layer records them.
constexpr DWORD kUserText = 256;

// The buffer starts empty because getRegistryString fills in the default only when the key cannot
// be opened; a failed value read leaves the buffer alone. Texts over 255 characters come back cut.
std::string setting(const char* key) {
  char text[kUserText] = "";
  getRegistryString(key, text, sizeof text, "");
  return text;
}

std::string address() { return setting(XE_KEY_USERADDRESS); }

}  // namespace

// The result is the last part of the per-user key names, for example "Ann(ann-address)", or
// "Ann()" without an address. Reading and storing the status both use it, so a changed format
// would lose the decisions already stored.
std::string primaryMachineUser() {
  std::string name = setting(XE_KEY_USERNAME);
  if (name.empty()) return "";
  return name + "(" + address() + ")";
}

// A non-zero entry among the workflow users wins over a refusal. With neither, the status is
// undecided and the enabled setting stays as it was.
WORD CheckPrimaryWorkflowMachineStatus() {
  if (isVelmoraVersion()) return XE_PRIMARY_YES;
  std::string user = primaryMachineUser();
  if (user.empty()) return XE_PRIMARY_NO_USER;
  WORD status = XE_PRIMARY_UNDECIDED;
  LONG chosen = 0;
  getRegistryNumber((XE_KEY_WORKFLOW_USERS + user).c_str(), &chosen, 0);
  if (chosen != 0) {
    setRegistryString(XE_KEY_WORKFLOW_ENABLED, "1");
    status = XE_PRIMARY_YES;
  } else {
    LONG refused = -1;
    // The key's presence is the refusal, whatever its value.
    if (getRegistryNumber((XE_KEY_NON_WORKFLOW_USERS + user).c_str(), &refused, -1) == ERROR_SUCCESS) {
      setRegistryString(XE_KEY_WORKFLOW_ENABLED, "0");
      status = XE_PRIMARY_NO;
    }
  }
  writeDebugLog(DBG_ERROR, "xedbg:CheckPrimaryWorkflowMachineStatus for %s=%d\r\n", user.c_str(), status);
  return status;
}

void SetPrimaryWorkflowMachineStatus(int primary) {
  if (isVelmoraVersion()) return;
  std::string user = primaryMachineUser();
  if (user.empty()) return;
  // The opposite entry goes first so that the user does not stand in both lists: a workflow entry
  // left behind would outweigh a new refusal in CheckPrimaryWorkflowMachineStatus.
  deleteRegistryKey(((primary ? XE_KEY_NON_WORKFLOW_USERS : XE_KEY_WORKFLOW_USERS) + user).c_str());
  setRegistryString(((primary ? XE_KEY_WORKFLOW_USERS : XE_KEY_NON_WORKFLOW_USERS) + user).c_str(), "1");
  setRegistryString(XE_KEY_WORKFLOW_ENABLED, primary ? "1" : "0");
  writeDebugLog(DBG_ERROR, "xedbg:SetPrimaryWorkflowMachineStatus for %s=%s\r\n", user.c_str(),
                primary ? "YES" : "NO");
}

namespace {

INT_PTR CALLBACK primaryMachineDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, XE_IDC_PRIMARY_USER, primaryMachineUser().c_str());
      // Without an address there is no user to ask about.
      if (address().empty()) EndDialog(dialog, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Stored before the dialog ends, so the new status is in the registry when
          // askPrimaryWorkflowMachine returns.
          SetPrimaryWorkflowMachineStatus(1);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:  // "No", and Escape
          SetPrimaryWorkflowMachineStatus(0);
          EndDialog(dialog, 0);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int askPrimaryWorkflowMachine(HINSTANCE language, HWND owner) {
  INT_PTR answer =
      DialogBoxParamA(language, MAKEINTRESOURCE(XE_IDD_PRIMARY_MACHINE), owner, primaryMachineDialog, 0);
  // DialogBoxParamA answers 0 or -1 when the dialog cannot be shown; both become 0. A 0 therefore
  // does not prove a refusal: it also comes, with nothing stored, when the user has no address.
  return answer == 1 ? 1 : 0;
}
