// The common controls (comctl32.so, the host file of COMCTL32.DLL): tab
// controls, up-down controls, progress bars, animations, toolbars, status
// bars, property sheets, list views with their headers, tree views, image
// lists and tooltips, as window classes and calls with the messages,
// styles, notifications and structures programs rely on.
//
// The classes are system classes of every process that loads the library
// (it adds them as it is loaded); InitCommonControls and
// InitCommonControlsEx are there for programs that call them first, as
// programs do. The controls tell their parent of what happens with
// WM_NOTIFY: wParam the control's id, lParam an NMHDR (or a structure that
// begins with one), answered by the parent's window or dialog procedure
// (a dialog procedure answers through DWLP_MSGRESULT).
#pragma once

#include "user/winuser.h"

// ---- what every control shares ---------------------------------------------

typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

// Notification codes: the common ones, then a range for each control.
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)
#define LVN_FIRST (0U - 100U)
#define LVN_LAST (0U - 199U)
#define PSN_FIRST (0U - 200U)
#define PSN_LAST (0U - 299U)
#define HDN_FIRST (0U - 300U)
#define HDN_LAST (0U - 399U)
#define TVN_FIRST (0U - 400U)
#define TVN_LAST (0U - 499U)
#define TTN_FIRST (0U - 520U)
#define TTN_LAST (0U - 549U)
#define TCN_FIRST (0U - 550U)
#define TCN_LAST (0U - 580U)
#define TBN_FIRST (0U - 700U)
#define TBN_LAST (0U - 720U)
#define UDN_FIRST (0U - 721U)
#define UDN_LAST (0U - 740U)
#define SBN_FIRST (0U - 880U)
#define SBN_LAST (0U - 899U)

// Styles of the bars (toolbar, status bar): where the control places
// itself in its parent.
#define CCS_TOP 0x00000001L
#define CCS_NOMOVEY 0x00000002L
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
#define CCS_VERT 0x00000080L

// An image list (the image list section below).
struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

typedef struct tagINITCOMMONCONTROLSEX {
  DWORD dwSize;  // sizeof(INITCOMMONCONTROLSEX)
  DWORD dwICC;   // ICC_* of the classes wanted
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
#define ICC_WIN95_CLASSES 0x000000FF

extern "C" {
// The classes are there from the library's load; these only confirm it.
// InitCommonControlsEx answers FALSE for a null or mis-sized structure.
void WINAPI InitCommonControls(void);
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* lpInitCtrls);
}

// ---- tab controls ------------------------------------------------------------

#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

// ---- up-down controls ----------------------------------------------------------

#define UPDOWN_CLASSA "msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSA

// ---- progress bars -------------------------------------------------------------

#define PROGRESS_CLASSA "msctls_progress32"
#define PROGRESS_CLASS PROGRESS_CLASSA

// ---- animations ----------------------------------------------------------------

#define ANIMATE_CLASSA "SysAnimate32"
#define ANIMATE_CLASS ANIMATE_CLASSA

// ---- toolbars ------------------------------------------------------------------

#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEA

// ---- status bars ---------------------------------------------------------------

#define STATUSCLASSNAMEA "msctls_statusbar32"
#define STATUSCLASSNAME STATUSCLASSNAMEA

// ---- property sheets -------------------------------------------------------------

// ---- list views ------------------------------------------------------------------

#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA

// ---- headers (the list view's column headers) ----------------------------------

#define WC_HEADERA "SysHeader32"
#define WC_HEADER WC_HEADERA

// ---- tree views ------------------------------------------------------------------

#define WC_TREEVIEWA "SysTreeView32"
#define WC_TREEVIEW WC_TREEVIEWA

// ---- image lists -----------------------------------------------------------------

// ---- tooltips --------------------------------------------------------------------

#define TOOLTIPS_CLASSA "tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA
