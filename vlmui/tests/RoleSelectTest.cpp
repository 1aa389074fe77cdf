// The role selection dialog as the author meets it: system, shared and
// personal roles grouped in that order and sorted by name regardless of
// case, the control's own click rules (Shift extends from the last single
// selection, Control adds, a click below the rows keeps the selection), a
// double click that confirms, OK and Cancel, the rows mapped back to their
// roles with a group hidden, and context help.
#include <filesystem>
#include <functional>

#include "HelpRecorder.h"
#include "KitTestSupport.h"
#include "Pictures.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvRoleSelectDialog.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

using Type = KvWFRoleInfo::KvRoleType;
constexpr Type kPersonal = KvWFRoleInfo::PERSONAL_ROLE, kShared = KvWFRoleInfo::SHARED_ROLE,
               kSystem = KvWFRoleInfo::SYSTEM_ROLE;

// What the dialog is to do once its modal loop runs.
std::function<void(KvRoleSelectDialog&)> g_script;
KvRoleSelectDialog* g_pRunning = nullptr;

class RoleSelectTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    for (const char* dir : {"Personal", "Shared"}) fs::create_directories(desktop_->driveC() + "/Roles/" + dir);
    KvRegData().setRegItem(KvRoleArray::PERSONAL_KEY, "C:\\Roles\\Personal");
    KvRegData().setRegItem(KvRoleArray::SHARED_KEY, "C:\\Roles\\Shared");
    save({{"zeta", "Zoe"}, {"Alpha", "Al;Ann"}}, kPersonal);
    save({{"beta", "Ben"}, {"Gamma", ""}}, kShared);
  }
  void TearDown() override {
    KvRoleArray::cleanup();
    KitTest::TearDown();
  }
  // A role list file of roles with their members' names.
  static void save(std::initializer_list<std::pair<const char*, const char*>> roles, Type type) {
    KvRoleArray list;
    for (const auto& [name, members] : roles) {
      auto* role = new KvWFRoleInfo(name, type);
      CObArray users;
      CString all(members);
      for (int start = 0; start < all.GetLength();) {
        int end = all.Find(';', start);
        if (end < 0) end = all.GetLength();
        CString user = all.Mid(start, end - start);
        users.Add(new KvEMailUserInfo(user, user + "@x", 0));
        start = end + 1;
      }
      role->setAddressInfo(users);
      list.insertRole(role);
    }
    ASSERT_TRUE(list.saveRoles(type));
  }
  // Runs the dialog modally with the script; a script that leaves it open
  // cancels it, so a failing test never hangs.
  static int run(KvRoleSelectDialog& dlg, std::function<void(KvRoleSelectDialog&)> script) {
    g_script = std::move(script);
    g_pRunning = &dlg;
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      g_script(*g_pRunning);
      if (::IsWindow(g_pRunning->m_hWnd) && ::IsWindowVisible(g_pRunning->m_hWnd))
        g_pRunning->PostMessage(WM_COMMAND, IDCANCEL);
    });
    int result = static_cast<int>(dlg.DoModal());
    g_pRunning = nullptr;
    return result;
  }
  static CPoint rowPoint(KvRoleListCtrl& list, int row) {
    CRect r;
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    return CPoint(r.left + 10, r.CenterPoint().y);
  }
  static void press(KvRoleListCtrl& list, CPoint at, UINT keys = 0) {
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
    list.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
  }
  static std::string rows(KvRoleListCtrl& list) {
    std::string all;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      all += (i ? ", " : "") + std::string(list.GetItemText(i, 0));
      Type type = kPersonal;
      KvRoleInfo* role = list.getRole(i, type);
      if (role == nullptr || role->getRoleName() != list.GetItemText(i, 0)) all += "?";
    }
    return all;
  }
  static std::string selected(KvRoleListCtrl& list) {
    std::string all;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemState(i, LVIS_SELECTED)) all += (all.empty() ? "" : ",") + std::to_string(i);
    return all;
  }
  static std::string names(KvRoleArray& result) {
    std::string all;
    for (int i = 0; i < result.GetSize(); ++i) {
      auto* role = static_cast<KvWFRoleInfo*>(result.getRoleAt(i));
      all += (i ? ", " : "") + std::string(role->getRoleName()) + "/" + std::to_string(role->getRoleType());
    }
    return all;
  }
};

TEST_F(RoleSelectTest, RolesAreGroupedByTypeAndSortedByNameRegardlessOfCase) {
  KvRoleSelectDialog dlg;
  EXPECT_EQ(run(dlg,
                [](KvRoleSelectDialog& d) {
                  KvRoleListCtrl& list = d.getRoleList();
                  EXPECT_EQ(rows(list), "Originator, beta, Gamma, Alpha, zeta");
                  EXPECT_EQ(list.GetItemText(0, 1), "System");
                  EXPECT_EQ(list.GetItemText(1, 1), "Shared");
                  EXPECT_EQ(list.GetItemText(3, 1), "Personal");
                  EXPECT_EQ(list.GetItemText(3, 2), "Al;Ann");
                  EXPECT_EQ(selected(list), "0");
                  EXPECT_NE(d.GetExStyle() & WS_EX_CONTEXTHELP, 0u);
                  d.UpdateWindow();
                  EXPECT_EQ(differencesFromGolden(d.m_hWnd, "role-select.png"), 0);

                  // Hiding the system roles shifts the other groups up.
                  list.setShowSystem(FALSE);
                  list.fillList();
                  EXPECT_EQ(rows(list), "beta, Gamma, Alpha, zeta");
                  list.setShowShared(FALSE);
                  list.fillList();
                  EXPECT_EQ(rows(list), "Alpha, zeta");
                  Type type = kSystem;
                  EXPECT_EQ(list.getRole(2, type), nullptr);
                  EXPECT_EQ(list.addRole(0, list.getRole(0, type), kShared), -1);

                  // Deleting a row deletes its role from the list of roles.
                  list.setShowShared(TRUE);
                  list.fillList();
                  list.deleteRow(0);
                  EXPECT_EQ(rows(list), "Gamma, Alpha, zeta");
                  EXPECT_EQ(list.getRoleDB().findRole("beta", kShared), -1);
                  list.deleteRow(7);
                  EXPECT_EQ(list.GetItemCount(), 3);
                  d.EndDialog(IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_EQ(dlg.getResult().GetSize(), 0);
}

TEST_F(RoleSelectTest, ClicksSelectByTheListsOwnRulesAndOkHandsBackTheRoles) {
  KvRoleSelectDialog dlg;
  EXPECT_EQ(run(dlg,
                [](KvRoleSelectDialog& d) {
                  KvRoleListCtrl& list = d.getRoleList();
                  const struct {
                    int row;  // -1: below the last row
                    UINT keys;
                    const char* selected;
                  } clicks[] = {
                      {1, 0, "1"},              // a single row: the anchor
                      {3, MK_SHIFT, "1,2,3"},   // the range from the anchor
                      {0, MK_CONTROL, "0,1,2,3"},
                      {-1, 0, "0,1,2,3"},       // below the rows: kept
                      {4, 0, "4"},
                      {2, MK_SHIFT, "2,3,4"},   // from the new anchor, upwards
                  };
                  for (const auto& c : clicks) {
                    CPoint at = c.row >= 0 ? rowPoint(list, c.row) : rowPoint(list, 4) + CPoint(0, 40);
                    press(list, at, c.keys);
                    EXPECT_EQ(selected(list), c.selected) << "row " << c.row;
                  }
                  EXPECT_EQ(::GetFocus(), list.m_hWnd);
                  // The focus going elsewhere leaves the selection shown.
                  d.GetDlgItem(IDCANCEL)->SetFocus();
                  EXPECT_EQ(selected(list), "2,3,4");
                  d.SendMessage(WM_COMMAND, IDOK);
                }),
            IDOK);
  EXPECT_EQ(names(dlg.getResult()), "Gamma/2, Alpha/1, zeta/1");
}

TEST_F(RoleSelectTest, ADoubleClickConfirmsAndOkWithNothingSelectedHandsBackNothing) {
  KvRoleSelectDialog twice;
  EXPECT_EQ(run(twice,
                [](KvRoleSelectDialog& d) {
                  KvRoleListCtrl& list = d.getRoleList();
                  press(list, rowPoint(list, 1));
                  // A double click with Control held: its first press adds
                  // the row, its second confirms what is selected so far.
                  CPoint at = rowPoint(list, 3);
                  press(list, at, MK_CONTROL);
                  list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MAKELPARAM(at.x, at.y));
                  EXPECT_EQ(selected(list), "1,3");
                }),
            IDOK);
  EXPECT_EQ(names(twice.getResult()), "beta/2, Alpha/1");

  KvRoleSelectDialog none;
  EXPECT_EQ(run(none,
                [](KvRoleSelectDialog& d) {
                  KvRoleListCtrl& list = d.getRoleList();
                  list.SetItemState(0, 0, LVIS_SELECTED);
                  // A click below the rows keeps the empty selection empty.
                  press(list, rowPoint(list, 4) + CPoint(0, 40));
                  EXPECT_EQ(selected(list), "");
                  d.SendMessage(WM_COMMAND, IDOK);
                }),
            IDOK);
  EXPECT_EQ(none.getResult().GetSize(), 0);
}

TEST_F(RoleSelectTest, HelpNamesTheDialogsAndTheControlsTopics) {
  HelpRecorder recorder;
  KvRoleSelectDialog dlg;
  run(dlg, [](KvRoleSelectDialog& d) {
    d.SendMessage(WM_COMMAND, ID_HELP);
    for (int id : {IDC_KV_ROLE_LIST, IDOK, IDCANCEL, static_cast<int>(ID_HELP)}) {
      HWND item = d.GetDlgItem(id)->m_hWnd;
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, item, 0, {0, 0}};
      d.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    d.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.GetDlgItem(IDC_KV_ROLE_LIST)->m_hWnd), 0);
  });
  EXPECT_EQ(recorder.m_contexts, (std::vector<DWORD>{912218, 912590, 900001, 900002, 957670, 912590}));
}

}  // namespace
