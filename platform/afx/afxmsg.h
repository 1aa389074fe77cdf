// Message maps and command maps.
//
// A class that handles messages declares DECLARE_MESSAGE_MAP() and lists its
// handlers between BEGIN_MESSAGE_MAP(theClass, baseClass) and
// END_MESSAGE_MAP(). Each entry names what it takes (a window message, a
// command or a range of commands, a control's notification by WM_COMMAND or
// WM_NOTIFY, or one reflected back to the control that sent it) and a
// dispatcher, made by the entry's macro, that calls the handler with its own
// arguments; a handler of the wrong shape does not compile. Maps chain to
// their base class's: the most derived entry wins.
//
// Commands (WM_COMMAND from menus, accelerators, buttons) are offered by
// OnCmdMsg along a route that the window side sets up: a view, its
// document, the document's template, the frame, the application. The same
// route answers CN_UPDATE_COMMAND_UI: a CCmdUI asks whoever handles
// ON_UPDATE_COMMAND_UI for an id whether the menu item or button is enabled,
// checked or has a text.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxres.h"
#include "afx/afxstr.h"
#include "comctl/commctrl.h"  // NMHDR
#include "user/winuser.h"

class CCmdTarget;
class CCmdUI;
struct AFX_DISPMAP;
struct AFX_INTERFACEMAP;
struct IDispatch;
struct IUnknown;
class CWnd;
class CMenu;

// Marks message handlers in class declarations.
#define afx_msg

// How OnCmdMsg tells commands from their update requests.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

// What an entry's dispatcher gets: the message and, for commands, the id,
// the notification code and the extra argument (the CCmdUI of an update
// request, the AFX_NOTIFY of a WM_NOTIFY). The dispatcher sets lResult and
// answers whether the message was handled.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  void* pExtra;
  LRESULT lResult;
};

typedef BOOL (*AFX_DISPATCH)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // the window message; WM_COMMAND and WM_NOTIFY for commands
  UINT nCode;     // the notification code (CN_COMMAND, CN_UPDATE_COMMAND_UI, BN_*, NM_*...)
  UINT nID;       // first control or command id (0 for window messages)
  UINT nLastID;   // last id of a range
  AFX_DISPATCH pfn;  // null ends the map
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// WM_NOTIFY's arguments while it travels as a command.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Who would handle a command, asked without running it.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override;

  // Offers a command (nCode CN_COMMAND, a control notification, or
  // MAKELONG(code, WM_NOTIFY)) or an update request (CN_UPDATE_COMMAND_UI,
  // pExtra the CCmdUI) to this object's map. With pHandlerInfo only says who
  // would handle it. Classes that route further (views, documents, frames)
  // override it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The hourglass while something slow runs (CWaitCursor).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // The object's last reference went: deletes it. Objects shared with
  // other programs override it.
  virtual void OnFinalRelease();

  // Automation (afx/afxdisp.h). An object made with one reference, its
  // creator's; the references of other programs count with it, and the
  // last one to go calls OnFinalRelease. EnableAutomation (in the
  // constructor) gives the object an IDispatch over its dispatch map.
  void EnableAutomation();
  IDispatch* GetIDispatch(BOOL bAddRef);
  // The object behind an IDispatch of this library's objects; null for any
  // other (a proxy of another program's object included).
  static CCmdTarget* FromIDispatch(IDispatch* lpDispatch);
  ULONG InternalAddRef();
  ULONG InternalRelease();
  ULONG ExternalAddRef() { return InternalAddRef(); }
  ULONG ExternalRelease() { return InternalRelease(); }
  // The object's interfaces: IUnknown, IDispatch when automated, and those
  // of its interface map (DECLARE_INTERFACE_MAP). The query counts a
  // reference; GetInterface does not.
  HRESULT InternalQueryInterface(const void* iid, void** ppvObj);
  HRESULT ExternalQueryInterface(const void* iid, void** ppvObj) { return InternalQueryInterface(iid, ppvObj); }
  IUnknown* GetInterface(const void* iid);
  // For DISP_PROPERTY_EX entries of a property that cannot be read or set.
  void GetNotSupported();
  void SetNotSupported();

  // The entry of this object's maps for a window message (nID 0) or a
  // command; null when none.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 public:
  // The object's dispatch map (DECLARE_DISPATCH_MAP); CCmdTarget's is
  // empty.
  static const AFX_DISPMAP* GetThisDispatchMap();
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  static const AFX_INTERFACEMAP* GetThisInterfaceMap();
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

 protected:
  LONG m_dwRef = 1;

 private:
  IDispatch* m_pDispatch = nullptr;  // made by EnableAutomation
  void DestroyDispatch();
};

// One menu item, toolbar button, status pane or dialog control whose state
// the command route sets. DoUpdate asks the target (and, when nobody
// answers and bDisableIfNoHndler is set, disables an item whose command
// nobody handles).
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 off, 1 on, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  HMENU m_hMenu = nullptr;        // the menu of the item
  HMENU m_hSubMenu = nullptr;     // the pop-up, for a pop-up's first item
  CWnd* m_pOther = nullptr;       // the bar or control otherwise
  UINT m_nIndexMax = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

// ---- the map macros -------------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                  \
 protected:                                    \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                              \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                          \
    using ThisClass [[maybe_unused]] = theClass;                            \
    using TheBaseClass = baseClass;                                          \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, nullptr}                                                     \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                        \
  }

// The handler's object inside a dispatcher.
#define VLM_AFX_THIS static_cast<ThisClass*>(pTarget)
#define VLM_AFX_ENTRY(msg, code, id, last, body) \
  {(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), \
   [](CCmdTarget * pTarget [[maybe_unused]], AFX_MSGCALL & c [[maybe_unused]]) -> BOOL { body }},

// Commands and their updates.
#define ON_COMMAND(id, memberFxn) \
  VLM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, VLM_AFX_THIS->memberFxn(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) \
  VLM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return VLM_AFX_THIS->memberFxn(c.nID);)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  VLM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, return VLM_AFX_THIS->memberFxn(c.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  VLM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, VLM_AFX_THIS->memberFxn(c.nID); return TRUE;)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                    \
  VLM_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id,       \
                VLM_AFX_THIS->memberFxn(static_cast<CCmdUI*>(c.pExtra)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)      \
  VLM_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast,   \
                VLM_AFX_THIS->memberFxn(static_cast<CCmdUI*>(c.pExtra)); return TRUE;)

// Notifications of controls by WM_COMMAND.
#define ON_CONTROL(code, id, memberFxn) \
  VLM_AFX_ENTRY(WM_COMMAND, code, id, id, VLM_AFX_THIS->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  VLM_AFX_ENTRY(WM_COMMAND, code, id, idLast, VLM_AFX_THIS->memberFxn(c.nID); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// Notifications of controls by WM_NOTIFY.
#define ON_NOTIFY(code, id, memberFxn)                                           \
  VLM_AFX_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, id,                      \
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                     \
                VLM_AFX_THIS->memberFxn(n->pNMHDR, n->pResult); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                             \
  VLM_AFX_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, idLast,                  \
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                     \
                VLM_AFX_THIS->memberFxn(c.nID, n->pNMHDR, n->pResult); return TRUE;)
#define ON_NOTIFY_EX(code, id, memberFxn)                                        \
  VLM_AFX_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, id,                      \
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                     \
                return VLM_AFX_THIS->memberFxn(c.nID, n->pNMHDR, n->pResult);)

// Notifications the parent hands back to the control that sent them.
#define ON_CONTROL_REFLECT(code, memberFxn) \
  VLM_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, VLM_AFX_THIS->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  VLM_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return VLM_AFX_THIS->memberFxn();)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                       \
  VLM_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0,      \
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                     \
                VLM_AFX_THIS->memberFxn(n->pNMHDR, n->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                    \
  VLM_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0,      \
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                     \
                return VLM_AFX_THIS->memberFxn(n->pNMHDR, n->pResult);)

// Any message, its parameters as they came.
#define ON_MESSAGE(message, memberFxn) \
  VLM_AFX_ENTRY(message, 0, 0, 0, c.lResult = VLM_AFX_THIS->memberFxn(c.wParam, c.lParam); return TRUE;)

// Window messages with their usual handlers (CWnd declares each).
#define VLM_AFX_WM(msg, call) VLM_AFX_ENTRY(msg, 0, 0, 0, call return TRUE;)
#define ON_WM_CREATE() \
  VLM_AFX_WM(WM_CREATE, c.lResult = VLM_AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam));)
#define ON_WM_DESTROY() VLM_AFX_WM(WM_DESTROY, VLM_AFX_THIS->OnDestroy();)
#define ON_WM_NCDESTROY() VLM_AFX_WM(WM_NCDESTROY, VLM_AFX_THIS->OnNcDestroy();)
#define ON_WM_CLOSE() VLM_AFX_WM(WM_CLOSE, VLM_AFX_THIS->OnClose();)
#define ON_WM_PAINT() VLM_AFX_WM(WM_PAINT, VLM_AFX_THIS->OnPaint();)
#define ON_WM_ERASEBKGND()                                                           \
  VLM_AFX_WM(WM_ERASEBKGND,                                                          \
             c.lResult = VLM_AFX_THIS->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)));)
#define ON_WM_SIZE() \
  VLM_AFX_WM(WM_SIZE, VLM_AFX_THIS->OnSize(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));)
#define ON_WM_MOVE() \
  VLM_AFX_WM(WM_MOVE, VLM_AFX_THIS->OnMove(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)));)
#define ON_WM_SHOWWINDOW() \
  VLM_AFX_WM(WM_SHOWWINDOW, VLM_AFX_THIS->OnShowWindow(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));)
#define ON_WM_TIMER() VLM_AFX_WM(WM_TIMER, VLM_AFX_THIS->OnTimer(static_cast<UINT_PTR>(c.wParam));)
#define ON_WM_SETFOCUS() \
  VLM_AFX_WM(WM_SETFOCUS, VLM_AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));)
#define ON_WM_KILLFOCUS() \
  VLM_AFX_WM(WM_KILLFOCUS, VLM_AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));)
#define VLM_AFX_MOUSE(msg, fn) \
  VLM_AFX_WM(msg, VLM_AFX_THIS->fn(static_cast<UINT>(c.wParam), CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))));)
#define ON_WM_LBUTTONDOWN() VLM_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VLM_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VLM_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VLM_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VLM_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() VLM_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MOUSEMOVE() VLM_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define VLM_AFX_KEY(msg, fn) \
  VLM_AFX_WM(msg, VLM_AFX_THIS->fn(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));)
#define ON_WM_KEYDOWN() VLM_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() VLM_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() VLM_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() VLM_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define VLM_AFX_SCROLL(msg, fn)                                                        \
  VLM_AFX_WM(msg, VLM_AFX_THIS->fn(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), \
                                   reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))));)
#define ON_WM_HSCROLL() VLM_AFX_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() VLM_AFX_SCROLL(WM_VSCROLL, OnVScroll)
#define ON_WM_CONTEXTMENU()                                                              \
  VLM_AFX_WM(WM_CONTEXTMENU, VLM_AFX_THIS->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                         CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))));)
#define ON_WM_HELPINFO() \
  VLM_AFX_WM(WM_HELP, c.lResult = VLM_AFX_THIS->OnHelpInfo(reinterpret_cast<HELPINFO*>(c.lParam));)
#define ON_WM_QUERYDRAGICON() VLM_AFX_WM(0x0037, c.lResult = reinterpret_cast<LRESULT>(VLM_AFX_THIS->OnQueryDragIcon());)
#define ON_WM_DRAWITEM() \
  VLM_AFX_WM(WM_DRAWITEM, VLM_AFX_THIS->OnDrawItem(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));)
#define ON_WM_MEASUREITEM() \
  VLM_AFX_WM(WM_MEASUREITEM, VLM_AFX_THIS->OnMeasureItem(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));)
#define ON_WM_COMPAREITEM() \
  VLM_AFX_WM(WM_COMPAREITEM, c.lResult = VLM_AFX_THIS->OnCompareItem(static_cast<int>(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));)
#define ON_WM_CTLCOLOR()                                                                          \
  VLM_AFX_WM(WM_CTLCOLOREDIT, c.lResult = reinterpret_cast<LRESULT>(VLM_AFX_THIS->OnCtlColor(     \
      CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), CTLCOLOR_EDIT));) \
  VLM_AFX_WM(WM_CTLCOLORLISTBOX, c.lResult = reinterpret_cast<LRESULT>(VLM_AFX_THIS->OnCtlColor(  \
      CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), CTLCOLOR_LISTBOX));) \
  VLM_AFX_WM(WM_CTLCOLORBTN, c.lResult = reinterpret_cast<LRESULT>(VLM_AFX_THIS->OnCtlColor(      \
      CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), CTLCOLOR_BTN));) \
  VLM_AFX_WM(WM_CTLCOLORDLG, c.lResult = reinterpret_cast<LRESULT>(VLM_AFX_THIS->OnCtlColor(      \
      CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), CTLCOLOR_DLG));) \
  VLM_AFX_WM(WM_CTLCOLORSTATIC, c.lResult = reinterpret_cast<LRESULT>(VLM_AFX_THIS->OnCtlColor(   \
      CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), CTLCOLOR_STATIC));)
#define ON_WM_INITMENUPOPUP()                                                            \
  VLM_AFX_WM(WM_INITMENUPOPUP, VLM_AFX_THIS->OnInitMenuPopup(reinterpret_cast<HMENU>(c.wParam), \
                                                              LOWORD(c.lParam), static_cast<BOOL>(HIWORD(c.lParam)));)
#define ON_WM_PARENTNOTIFY() \
  VLM_AFX_WM(WM_PARENTNOTIFY, VLM_AFX_THIS->OnParentNotify(static_cast<UINT>(c.wParam), c.lParam);)
#define ON_WM_SETCURSOR()                                                                     \
  VLM_AFX_WM(WM_SETCURSOR, c.lResult = VLM_AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                                 LOWORD(c.lParam), HIWORD(c.lParam));)
