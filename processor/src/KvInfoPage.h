// The previous users of a work item: for each user step that leads into
// the current one, what each of its users did (answered with a response and
// comments, not yet, or took another route), one row each; the selected
// row's comments below the list.
#pragma once

#include <vector>

#include "KvInfoProp.h"
#include "vlmui/KvBaseTabbedDialogPage.h"

class KvRuntimeRoot;
class KvStepData;

class KvInfoPage : public KvBaseTabbedDialogPage {
 public:
  explicit KvInfoPage(UINT templateId);
  ~KvInfoPage() override;

  // Keeps them and builds the rows, before the page window exists.
  void init(KvRuntimeRoot* instance, KvStepData* step, CFont* font);
  int getRowCount() const { return static_cast<int>(m_rows.size()); }

  BOOL OnInitDialog() override;

 protected:
  void insertColumns();
  void buildList();
  void selectRow(int index);
  void showRowDetail(int index);

  afx_msg void OnRowClick(NMHDR* header, LRESULT* result);
  afx_msg void OnRowKey(NMHDR* header, LRESULT* result);
  afx_msg void OnDestroy();

  CListCtrl m_list;
  CEdit m_detail;
  std::vector<KvInfoProp> m_rows;
  int m_current = 0;
  KvRuntimeRoot* m_instance = nullptr;
  KvStepData* m_step = nullptr;
  CFont* m_font = nullptr;
  CImageList* m_images = nullptr;  // the rows' pictures, owned
  BOOL m_orphan = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The previous-users tab of the work item dialog.
class KvWorkItemPrevUsersPage : public KvInfoPage {
 public:
  KvWorkItemPrevUsersPage();
  // Whether the step has users before it to show: not when its one incoming
  // route comes from the originator step.
  static BOOL hasPreviousUsers(KvStepData* step);
};
