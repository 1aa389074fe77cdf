/*
 * Turns a notification into log text in two independent halves: a name looked up by code, and a
 * suffix with the item number read from the structure behind the header. The parent window's
 * procedure joins them, so a list view change on item 3 is logged as "itemchanged:3".
 */
#include "NotificationNames.h"

#include <map>

std::string notificationName(UINT code) {
  static const std::map<UINT, std::string> names = {
      {NM_CLICK, "click"},
      {NM_DBLCLK, "dblclk"},
      {NM_RETURN, "return"},
      {NM_RCLICK, "rclick"},
      {NM_SETFOCUS, "setfocus"},
      {NM_KILLFOCUS, "killfocus"},
      {LVN_ITEMCHANGING, "itemchanging"},
      {LVN_ITEMCHANGED, "itemchanged"},
      {LVN_INSERTITEM, "insertitem"},
      {LVN_DELETEITEM, "deleteitem"},
      {LVN_DELETEALLITEMS, "deleteallitems"},
      {LVN_BEGINLABELEDIT, "beginlabeledit"},
      {LVN_ENDLABELEDIT, "endlabeledit"},
      {LVN_COLUMNCLICK, "columnclick"},
      {LVN_GETDISPINFO, "getdispinfo"},
      {LVN_KEYDOWN, "keydown"},
      {HDN_ITEMCHANGING, "hd-itemchanging"},
      {HDN_ITEMCHANGED, "hd-itemchanged"},
      {HDN_ITEMCLICK, "hd-itemclick"},
      {HDN_ITEMDBLCLICK, "hd-itemdblclick"},
      {HDN_DIVIDERDBLCLICK, "hd-dividerdblclick"},
      {HDN_BEGINTRACK, "hd-begintrack"},
      {HDN_ENDTRACK, "hd-endtrack"},
      {HDN_TRACK, "hd-track"},
      {TVN_SELCHANGING, "selchanging"},
      {TVN_SELCHANGED, "selchanged"},
      {TVN_GETDISPINFO, "tv-getdispinfo"},
      {TVN_ITEMEXPANDING, "itemexpanding"},
      {TVN_ITEMEXPANDED, "itemexpanded"},
      {TVN_DELETEITEM, "tv-deleteitem"},
      {TVN_KEYDOWN, "tv-keydown"},
      {TTN_GETDISPINFO, "needtext"},
      {TTN_SHOW, "show"},
      {TTN_POP, "pop"},
  };
  auto it = names.find(code);
  // Notification codes are negative numbers kept in an unsigned UINT, so the cast back to int
  // makes an unlisted 0xFFFFFFF4 read "-12" rather than 4294967284.
  return it == names.end() ? std::to_string(static_cast<int>(code)) : it->second;
}

// The code decides which larger structure h really heads, so a case must cast to the type sent
// with that code.
std::string notificationItem(const NMHDR* h) {
  switch (h->code) {
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED:
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
      return ":" + std::to_string(reinterpret_cast<const NMLISTVIEW*>(h)->iItem);
    // The clicked column is in iSubItem; iItem names no row here.
    case LVN_COLUMNCLICK: return ":" + std::to_string(reinterpret_cast<const NMLISTVIEW*>(h)->iSubItem);
    case LVN_BEGINLABELEDIT:
    case LVN_ENDLABELEDIT:
      return ":" + std::to_string(reinterpret_cast<const NMLVDISPINFOA*>(h)->item.iItem);
    case LVN_KEYDOWN: return ":" + std::to_string(reinterpret_cast<const NMLVKEYDOWN*>(h)->wVKey);
    case HDN_ITEMCLICK:
    case HDN_ITEMDBLCLICK:
    case HDN_DIVIDERDBLCLICK:
    case HDN_BEGINTRACK:
    case HDN_ENDTRACK:
    case HDN_TRACK:
    case HDN_ITEMCHANGING:
    case HDN_ITEMCHANGED:
      return ":" + std::to_string(reinterpret_cast<const NMHEADERA*>(h)->iItem);
    case TVN_KEYDOWN: return ":" + std::to_string(reinterpret_cast<const NMTVKEYDOWN*>(h)->wVKey);
    default: break;
  }
  // Several control classes send these codes with different structures, so the code alone can't
  // justify the cast. Only a sender whose class name equals WC_LISTVIEWA is read as
  // NMITEMACTIVATE.
  if (h->code == NM_CLICK || h->code == NM_DBLCLK || h->code == NM_RCLICK) {
    char cls[32] = "";
    GetClassNameA(h->hwndFrom, cls, sizeof cls);
    if (std::string(cls) == WC_LISTVIEWA) return ":" + std::to_string(reinterpret_cast<const NMITEMACTIVATE*>(h)->iItem);
  }
  return "";
}
