// The print and print set-up dialogs over the desktop's PDF printer: the
// printer and where it writes, the pages to print, copies and collation,
// or the paper and its orientation; the caller's hooks see every message
// first.
#include <cstdio>
#include <optional>

#include "CommonDialogs.h"
#include "resources/winresrc.h"
#include "Printer.h"

namespace vlm::commdlg {

namespace {

// State of one running dialog, kept on the stack of whoever calls runDialog. The window holds a
// bare pointer to it, so it must outlive the modal call. The settings are a working copy: the
// caller's DEVMODE block is rewritten only in answer, after OK or for PD_RETURNDEFAULT.
struct PrintDialog {
  LPPRINTDLGA pd = nullptr;
  bool setup = false;  // the set-up dialog (else the print dialog)
  Printer printer;
  PrintSettings settings;
};

// Null until WM_INITDIALOG has stored the pointer; messages that arrive earlier, such as
// WM_SETFONT, get null here.
PrintDialog* stateOf(HWND h) { return reinterpret_cast<PrintDialog*>(GetWindowLongPtrA(h, DWLP_USER)); }

// The set-up dialog opened from the print dialog shares its record, so the setup flag, not the
// record, decides which hook is called. checkRecord has already refused an enabled hook that is
// null.
LPPRINTHOOKPROC hookOf(const PrintDialog& d) {
  DWORD flags = d.pd->Flags;
  if (d.setup) return (flags & PD_ENABLESETUPHOOK) ? d.pd->lpfnSetupHook : nullptr;
  return (flags & PD_ENABLEPRINTHOOK) ? d.pd->lpfnPrintHook : nullptr;
}

void showPrinter(HWND h, const PrintDialog& d) {
  SendDlgItemMessageA(h, cmb4, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.printer.name.c_str()));
  SendDlgItemMessageA(h, cmb4, CB_SETCURSEL, 0, 0);
  SetDlgItemTextA(h, stc5, d.printer.directory.c_str());
  if (!(d.pd->Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(h, pshHelp), SW_HIDE);
}

void startSetup(HWND h, PrintDialog& d) {
  showPrinter(h, d);
  for (const char* paper : {"Letter", "A4"}) SendDlgItemMessageA(h, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
  // Index 1 stands for A4 both here and in finishSetup; adding or reordering papers means changing
  // the two together.
  SendDlgItemMessageA(h, cmb2, CB_SETCURSEL, d.settings.paper == DMPAPER_A4 ? 1 : 0, 0);
  CheckRadioButton(h, rad1, rad2, d.settings.orientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
}

void startPrint(HWND h, PrintDialog& d) {
  LPPRINTDLGA pd = d.pd;
  showPrinter(h, d);
  if (pd->Flags & PD_NOSELECTION) EnableWindow(GetDlgItem(h, rad2), FALSE);
  if (pd->Flags & PD_NOPAGENUMS)
    for (int id : {rad3, edt1, edt2}) EnableWindow(GetDlgItem(h, id), FALSE);
  // Page numbers win over the selection, and a choice whose button is disabled is passed over.
  // With PD_PAGENUMS, PD_NOPAGENUMS and PD_SELECTION all set, the result is rad2; with nothing
  // usable it is rad1.
  int range = (pd->Flags & PD_PAGENUMS) && !(pd->Flags & PD_NOPAGENUMS) ? rad3
              : (pd->Flags & PD_SELECTION) && !(pd->Flags & PD_NOSELECTION) ? rad2
                                                                           : rad1;
  CheckRadioButton(h, rad1, rad3, range);
  // A page number of 0 leaves the edit as the template has it.
  if (pd->nFromPage) SetDlgItemInt(h, edt1, pd->nFromPage, FALSE);
  if (pd->nToPage) SetDlgItemInt(h, edt2, pd->nToPage, FALSE);
  // PD_USEDEVMODECOPIES moves both copies and collation from the record to the DEVMODE settings;
  // finishPrint writes them back by the same rule. A count of 0 is shown as 1.
  int copies = (pd->Flags & PD_USEDEVMODECOPIES) ? d.settings.copies : pd->nCopies;
  SetDlgItemInt(h, edt3, static_cast<UINT>(copies > 0 ? copies : 1), FALSE);
  bool collate = (pd->Flags & PD_USEDEVMODECOPIES) ? d.settings.collate : (pd->Flags & PD_COLLATE) != 0;
  CheckDlgButton(h, chx2, collate ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(h, chx1, (pd->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  if (pd->Flags & PD_DISABLEPRINTTOFILE) EnableWindow(GetDlgItem(h, chx1), FALSE);
  if (pd->Flags & PD_HIDEPRINTTOFILE) ShowWindow(GetDlgItem(h, chx1), SW_HIDE);
}

void complain(HWND h, const char* text) {
  char caption[64] = "";
  // Taken from the dialog itself, so a title changed by a hook or a caller's template carries over
  // to the message box.
  GetWindowTextA(h, caption, sizeof caption);
  MessageBoxA(h, text, caption, MB_OK | MB_ICONWARNING);
}

// The number in an edit when it lies within [low, high]; nothing (after
// telling the user) otherwise.
std::optional<UINT> numberIn(HWND h, int id, UINT low, UINT high, const char* what) {
  BOOL ok = FALSE;
  // Empty, non-numeric or overflowing text clears ok, so it ends in the same message as a number
  // out of range.
  UINT n = GetDlgItemInt(h, id, &ok, FALSE);
  if (ok && n >= low && n <= high) return n;
  char text[160];
  std::snprintf(text, sizeof text, "This value is not within the %s.\nEnter a number between %u and %u.", what, low, high);
  complain(h, text);
  SetFocus(GetDlgItem(h, id));
  return std::nullopt;
}

// The print dialog's choices into the caller's record; false to stay.
bool finishPrint(HWND h, PrintDialog& d) {
  LPPRINTDLGA pd = d.pd;
  // Starting from the record's own values keeps them unchanged when the page range is not chosen.
  WORD from = pd->nFromPage, to = pd->nToPage;
  bool pages = IsDlgButtonChecked(h, rad3) == BST_CHECKED;
  if (pages) {
    // A maximum below the minimum means no upper limit: 1 and 10 allow 1 to 10, but 5 and 0 allow
    // 5 to 65535, the most a WORD holds.
    UINT low = pd->nMinPage, high = pd->nMaxPage >= pd->nMinPage ? pd->nMaxPage : 0xFFFF;
    auto f = numberIn(h, edt1, low, high, "page range");
    if (!f) return false;
    // The first page is the lower bound of the last, so the range cannot run backwards: after 4
    // with a maximum of 10, only 4 to 10 is accepted.
    auto t = numberIn(h, edt2, *f, high, "page range");
    if (!t) return false;
    from = static_cast<WORD>(*f);
    to = static_cast<WORD>(*t);
  }
  // The upper limit also keeps the count within the short that the settings use.
  auto copies = numberIn(h, edt3, 1, 9999, "number of copies");
  if (!copies) return false;
  // Nothing in the record is written before this point, so a refused number leaves it untouched.
  // Just the four flags the dialog decides are cleared; the caller's other flags stay.
  pd->Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  if (pages) pd->Flags |= PD_PAGENUMS;
  if (IsDlgButtonChecked(h, rad2) == BST_CHECKED) pd->Flags |= PD_SELECTION;
  if (IsDlgButtonChecked(h, chx1) == BST_CHECKED) pd->Flags |= PD_PRINTTOFILE;
  bool collate = IsDlgButtonChecked(h, chx2) == BST_CHECKED;
  pd->nFromPage = from;
  pd->nToPage = to;
  if (pd->Flags & PD_USEDEVMODECOPIES) {
    d.settings.copies = static_cast<short>(*copies);
    d.settings.collate = collate;
    // The count is now in the DEVMODE settings; 1 here keeps a caller that honours both from
    // multiplying them. PD_COLLATE stays clear for the same reason.
    pd->nCopies = 1;
  } else {
    pd->nCopies = static_cast<WORD>(*copies);
    if (collate) pd->Flags |= PD_COLLATE;
  }
  return true;
}

void finishSetup(HWND h, PrintDialog& d) {
  // Any index but 1, CB_ERR included, gives Letter.
  d.settings.paper = SendDlgItemMessageA(h, cmb2, CB_GETCURSEL, 0, 0) == 1 ? DMPAPER_A4 : DMPAPER_LETTER;
  d.settings.orientation = IsDlgButtonChecked(h, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

// Declared ahead because printProc opens the set-up dialog through runDialog, which in turn names
// printProc.
INT_PTR runDialog(PrintDialog& d, HWND owner);

INT_PTR CALLBACK printProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* d = reinterpret_cast<PrintDialog*>(lParam);
    SetWindowLongPtrA(h, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    // The controls are filled before the hook hears WM_INITDIALOG, so that it can change them. It
    // gets the caller's record as lParam, not this internal state.
    d->setup ? startSetup(h, *d) : startPrint(h, *d);
    if (LPPRINTHOOKPROC hook = hookOf(*d)) return hook(h, msg, wParam, reinterpret_cast<LPARAM>(d->pd)) ? TRUE : FALSE;
    return TRUE;
  }
  PrintDialog* d = stateOf(h);
  if (!d) return FALSE;
  // A non-zero answer ends the handling here: a hook that takes IDOK keeps finishPrint from
  // running, and the dialog stays open unless the hook ends it.
  if (LPPRINTHOOKPROC hook = hookOf(*d))
    if (hook(h, msg, wParam, lParam)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (d->setup)
        finishSetup(h, *d);
      else if (!finishPrint(h, *d))
        return TRUE;
      EndDialog(h, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
    case psh1: {
      // The set-up dialog over this one: its choices count once this one's OK.
      PrintDialog setup = *d;
      // The copy has its own settings but shares the caller's record. Cancelling drops the copy;
      // OK brings back the settings alone, so this dialog's setup flag stays false.
      setup.setup = true;
      if (runDialog(setup, h) == IDOK) d->settings = setup.settings;
      return TRUE;
    }
    case pshHelp:
      if (d->pd->hwndOwner)
        SendMessageA(d->pd->hwndOwner, ownerMessage(HELPMSGSTRINGA), reinterpret_cast<WPARAM>(h),
                     reinterpret_cast<LPARAM>(d->pd));
      return TRUE;
    // No work on a click: the buttons' state is read at OK.
    case rad1:
    case rad2:
    case rad3: return TRUE;
    default: return FALSE;
  }
}

// The dialog's template: the caller's when it asks (by name or by handle),
// else the library's own.
INT_PTR runDialog(PrintDialog& d, HWND owner) {
  LPPRINTDLGA pd = d.pd;
  DWORD byName = d.setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
  DWORD byHandle = d.setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE;
  auto param = reinterpret_cast<LPARAM>(&d);
  // A template handle wins over a template name when both flags are set. In each case param
  // reaches printProc as the lParam of WM_INITDIALOG.
  if (pd->Flags & byHandle) {
    HGLOBAL t = d.setup ? pd->hSetupTemplate : pd->hPrintTemplate;
    return DialogBoxIndirectParamA(nullptr, static_cast<LPCDLGTEMPLATEA>(GlobalLock(t)), owner, printProc, param);
  }
  if (pd->Flags & byName)
    return DialogBoxParamA(pd->hInstance, d.setup ? pd->lpSetupTemplateName : pd->lpPrintTemplateName, owner, printProc,
                           param);
  return DialogBoxParamA(dialogResources(), MAKEINTRESOURCE(d.setup ? IDD_VLM_PRINTSETUP : IDD_VLM_PRINT), owner,
                         printProc, param);
}

// Answers the first error found, or 0. Print and set-up fields are both checked whichever dialog
// is asked for, since the print dialog can open the other.
DWORD checkRecord(LPPRINTDLGA pd) {
  if (!pd || pd->lStructSize != sizeof(PRINTDLGA)) return CDERR_STRUCTSIZE;
  DWORD f = pd->Flags;
  if (((f & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) || ((f & PD_ENABLESETUPHOOK) && !pd->lpfnSetupHook))
    return CDERR_NOHOOK;
  if (((f & PD_ENABLEPRINTTEMPLATEHANDLE) && !pd->hPrintTemplate) ||
      ((f & PD_ENABLESETUPTEMPLATEHANDLE) && !pd->hSetupTemplate))
    return CDERR_NOTEMPLATE;
  for (auto [flag, name] : {std::pair{PD_ENABLEPRINTTEMPLATE, pd->lpPrintTemplateName},
                            std::pair{PD_ENABLESETUPTEMPLATE, pd->lpSetupTemplateName}}) {
    if (!(f & flag)) continue;
    if (!pd->hInstance) return CDERR_NOHINSTANCE;
    // Looked up in advance so that a missing template gets its own error rather than the general
    // CDERR_DIALOGFAILURE.
    if (!FindResourceA(pd->hInstance, name, RT_DIALOG)) return CDERR_FINDRESFAILURE;
  }
  // Defaults are returned in new blocks, so both handles must come in null.
  if ((f & PD_RETURNDEFAULT) && (pd->hDevMode || pd->hDevNames)) return PDERR_RETDEFFAILURE;
  return 0;
}

// The chosen printer and settings into the caller's record.
DWORD answer(PrintDialog& d) {
  LPPRINTDLGA pd = d.pd;
  HGLOBAL mode = writeDevMode(pd->hDevMode, d.printer, d.settings);
  HGLOBAL names = mode ? writeDevNames(pd->hDevNames, d.printer) : nullptr;
  if (!mode || !names) return CDERR_MEMALLOCFAILURE;
  pd->hDevMode = mode;
  pd->hDevNames = names;
  // Both flags get the same full device context.
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd->hDC = printerContext(d.printer, d.settings);
    if (!pd->hDC) return PDERR_CREATEICFAILURE;
  }
  return 0;
}

}  // namespace

BOOL runPrintDialog(LPPRINTDLGA pd) {
  if (DWORD error = checkRecord(pd)) return setDialogError(error);
  PrintDialog d;
  d.pd = pd;
  d.setup = pd->Flags & PD_PRINTSETUP;
  d.printer = desktopPrinter();
  d.settings = settingsOf(pd->hDevMode);
  // PD_RETURNDEFAULT skips the dialog. checkRecord has made sure hDevMode is null, so answer
  // writes the default settings.
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    // The library's own templates are needed only when the caller brings none.
    if (!(pd->Flags & (PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE | PD_ENABLESETUPTEMPLATE |
                       PD_ENABLESETUPTEMPLATEHANDLE)) &&
        !dialogResources())
      return setDialogError(CDERR_LOADRESFAILURE);
    INT_PTR result = runDialog(d, pd->hwndOwner);
    if (result == -1) return setDialogError(CDERR_DIALOGFAILURE);
    if (result != IDOK) {
      // Cancelling is no error: clearing the code lets the caller tell it from a failure, which
      // also returns FALSE.
      setDialogError(0);
      return FALSE;
    }
  }
  return setDialogError(answer(d));
}

}  // namespace vlm::commdlg
