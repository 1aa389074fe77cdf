// A list view's rows for another process (comctl/listviewrows.h): the
// asking side, and the answer the list view's procedure gives.
#include "comctl/listviewrows.h"

#include "ListViewState.h"
#include "user/vlmdata.h"
#include "user/wirecodec.h"

namespace vlm::comctl {

std::optional<std::vector<std::vector<std::string>>> listViewRows(HWND hwnd, int timeoutMs) {
  char cls[32] = "";
  if (!GetClassNameA(hwnd, cls, sizeof cls) || std::string(cls) != WC_LISTVIEWA) return std::nullopt;
  VlmDataParam p;
  DWORD_PTR answered = 0;
  if (!SendMessageTimeoutA(hwnd, WM_VLM_DATA, kListViewRowsRequest, reinterpret_cast<LPARAM>(&p), SMTO_NORMAL,
                           static_cast<UINT>(timeoutMs), &answered) ||
      answered != 1)
    return std::nullopt;
  ListViewRows rows;
  wire::Reader in(p.out);
  rows.fields(in);
  if (!in.done()) return std::nullopt;
  return std::move(rows.rows);
}

namespace lv {

std::string rowsOf(ListView& lv) {
  ListViewRows answer;
  size_t columns = std::max<size_t>(1, lv.columns.size());
  for (int i = 0; i < static_cast<int>(lv.items.size()); ++i) {
    std::vector<std::string> row;
    for (size_t k = 0; k < columns; ++k) {
      row.push_back(textOf(lv, i, static_cast<int>(k)));
      // A text asked of the parent may have ended the list.
      if (lv.gone || i >= static_cast<int>(lv.items.size())) return {};
    }
    answer.rows.push_back(std::move(row));
  }
  wire::Writer out;
  answer.fields(out);
  return out.take();
}

}  // namespace lv

}  // namespace vlm::comctl
