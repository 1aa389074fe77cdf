// The response tab of the work item dialog: the step's responses to choose
// from and the participant's comments, both kept in the current snapshot.
#pragma once

#include "vlmui/KvBaseTabbedDialogPage.h"
#include "vlmui/KvOwnerDrawLists.h"

class KvRuntimeRoot;
class KvSnapShot;
class KvUserStepData;

class KvWorkItemResponsePage : public KvBaseTabbedDialogPage {
 public:
  KvWorkItemResponsePage(KvRuntimeRoot* instance, CFont* font);
  ~KvWorkItemResponsePage() override;

  // Comments, done time (now), the completed state when `complete`, and the
  // selected response into the snapshot.
  void saveToSnapshot(BOOL complete);
  // FALSE, after telling the user, when the step has responses and none is
  // selected.
  BOOL checkResponseSelected();
  void refreshComments();
  void showSnapshotResponse();

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnCommentsKillFocus();
  afx_msg void OnResponseChange();
  CString selectedResponse();

  KvResponseListBox m_responses;
  CEdit m_comments;
  CFont* m_font;
  CPtrArray m_strings;  // owned copies of the responses shown
  KvRuntimeRoot* m_instance;
  KvUserStepData* m_step = nullptr;
  KvSnapShot* m_snapshot = nullptr;

  DECLARE_MESSAGE_MAP()
};
