// The common ground of the pages on which an author names the participants
// of a user step or an address-book entry: the address entry over its
// placeholder, the list of the chosen users (in the entry's order) followed
// by the chosen roles (in name order), the resolve, remove, remove-all and
// roles buttons, and what the entry's messages do to the list. Groups are
// never taken; a name listed twice is kept once (the last of them).
#pragma once

#include <memory>

#include "vlmui/KvBaseTabbedDialogPage.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/model/KvRoleArray.h"

class KvAddressBase;

// Controls of the participant pages.
#define IDC_KV_PARTICIPANT_NAME 12500
#define IDC_KV_PARTICIPANT_LIST 12501
#define IDC_KV_PARTICIPANT_RESOLVE 12507
#define IDC_KV_PARTICIPANT_REMOVE 12511
#define IDC_KV_PARTICIPANT_REMOVE_ALL 12504
#define IDC_KV_PARTICIPANT_LABEL 12543
#define IDC_KV_ADDRESS_PLACEHOLDER 12658
#define IDC_KV_ADDRESS_ENTRY 10152
// No participant at all; a group refused; a name listed twice dropped; a
// role the role lists no longer hold (one %s, the role's name).
#define IDS_KV_NO_PARTICIPANT 11708
#define IDS_KV_GROUP_REFUSED 11714
#define IDS_KV_DUPLICATE_DROPPED 12747
#define IDS_KV_ROLE_MISSING 12762

class KvRoleDB;

// The controls a participant page keeps up to date: its list, its resolve,
// remove and remove-all buttons, and the control the address entry follows
// in the tab order. The step's and the address-book entry's pages use the
// ids above; pages of other templates give their own.
struct KvParticipantControls {
  int list = IDC_KV_PARTICIPANT_LIST;
  int resolve = IDC_KV_PARTICIPANT_RESOLVE;
  int remove = IDC_KV_PARTICIPANT_REMOVE;
  int removeAll = IDC_KV_PARTICIPANT_REMOVE_ALL;
  int entryAfter = IDC_KV_PARTICIPANT_LABEL;
};

class KvParticipantPageBase : public KvBaseTabbedDialogPage {
  DECLARE_DYNAMIC(KvParticipantPageBase)
 public:
  // `tracePrefix` begins the page's debug traces ("pgstprop"); with
  // `refuseNamedTwice` a user whose name is listed already is not taken
  // when the entry adds it (else the list drops it and says so). A page
  // whose controls have other ids than the step's names them; its message
  // map then names the handlers below for them.
  KvParticipantPageBase(UINT nIDTemplate, const char* tracePrefix, BOOL refuseNamedTwice,
                        const KvParticipantControls& controls = KvParticipantControls());
  // Deletes the address entry, the users and the roles.
  ~KvParticipantPageBase() override;

  KvAddressBase* getAddressEntry() const { return m_pEntry.get(); }
  KvUserRoleListBox& getParticipantList() { return m_list; }
  // The users (KvEMailUserInfo) and the roles (KvWFRoleInfo) chosen; the
  // page owns them.
  const KvObjArray& getUsers() const { return m_users; }
  const KvRoleArray& getRoles() const { return m_roles; }
  BOOL isInitialised() const { return m_bInitialised; }

  // Takes the entry's address i into the users at position i; FALSE for an
  // index out of range, a group (said so) and, with `refuseNamedTwice`, a
  // name listed already.
  BOOL addUserToList(int i);
  // The list again from the users and the roles: groups and earlier users
  // of a name listed twice are dropped from the users and the entry, and
  // the user is told.
  void rebuildList();
  // The button states; derived pages add their own after the common ones.
  virtual void updateButtons();

 protected:
  // Makes the address entry of the edition over the placeholder, in the tab
  // order after the participants' label. In the partner edition, the help
  // table's first pair then names the partner control's last child, so its
  // text field answers that pair's context.
  BOOL createAddressEntry(DWORD* pHelpTable);
  // The participants of the model: users and roles copied (roles at their
  // place by name; one that the role lists no longer hold is said so and
  // kept); anything else is ignored. Then the entry takes the users and the
  // list is rebuilt.
  void loadParticipants(const CObArray& participants);
  // Deep copies of the users, then of the roles, appended to the array.
  void copyParticipantsTo(CObArray& target) const;
  BOOL hasParticipants() const { return m_users.GetSize() > 0 || m_roles.GetSize() > 0; }
  // A role that the role lists no longer hold is said so (12762).
  void tellIfRoleMissing(KvRoleDB& roleDB, const KvWFRoleInfo& role);
  // A role copied into the roles before the first whose name compares
  // greater (byte by byte).
  void insertRoleByName(KvWFRoleInfo* pRole);
  void deleteUsers();
  // Marks the page modified (and the sheet's Apply Now).
  void markModified() { setModified(TRUE); }
  // A message box with the page's text of that id.
  void tell(UINT nID, UINT nType);

  // Handlers the derived pages' maps name: the roles button and the
  // entry's messages.
  void addRoles();
  afx_msg void OnResolve();
  afx_msg void OnRemoveSelected();
  afx_msg void OnRemoveAll();
  afx_msg void OnListSelChange();
  afx_msg LRESULT OnAddressListChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddressAdded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddressTextChanged(WPARAM wParam, LPARAM lParam);

  // The action button's caption and state from the entry.
  void updateResolveButton();

  std::unique_ptr<KvAddressBase> m_pEntry;
  KvUserRoleListBox m_list;
  KvObjArray m_users;
  KvRoleArray m_roles;
  CFont m_font;
  CString m_tracePrefix;
  BOOL m_bRefuseNamedTwice;
  KvParticipantControls m_controls;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};
