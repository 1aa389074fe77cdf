// The texts a list view shows, row by row: each item's label followed by
// its sub-items, one per column. Asked of the list view's own thread from
// any process of the desktop (a WM_VLM_DATA request), so that a test driver
// reads a list as a user sees it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::comctl {

// The WM_VLM_DATA request a list view answers with its rows.
constexpr WPARAM kListViewRowsRequest = 0x4C565257;  // "LVRW"

struct ListViewRows {
  std::vector<std::vector<std::string>> rows;
  template <class V> void fields(V& v) { v(rows); }
};

// The rows of the list view; nullopt when the window is no list view, is
// gone, or did not answer within the time.
std::optional<std::vector<std::vector<std::string>>> listViewRows(HWND hwnd, int timeoutMs = 10000);

}  // namespace vlm::comctl
