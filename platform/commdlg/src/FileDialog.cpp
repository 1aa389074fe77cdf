// The file open and save dialogs: a folder's entries in a list (folders as
// "[name]" first, then the files the chosen type matches), the folder and
// its parents and the drives to go to, the file name box, the types, the
// read-only box; and a program's child dialog with its hook, told of what
// happens as CDN_* notifications.
#include <algorithm>
#include <cstring>
#include <optional>

#include "CommonDialogs.h"
#include "resources/winresrc.h"
#include "FileNames.h"
#include "kernel/asciicase.h"

namespace vlm::commdlg {

namespace {

// One dialog's state. runFileDialog keeps it on its stack for the length of the modal call, start
// stores its address in the window, and fileDialogProc gets it back through stateOf. ofn is the
// caller's own record, written in place.
struct FileDialog {
  LPOPENFILENAMEA ofn = nullptr;
  bool save = false;
  HWND dialog = nullptr;
  HWND child = nullptr;  // the program's child dialog (its hook's window)
  std::string folder;    // with its trailing backslash
  std::vector<Filter> filters;
  // fillEntries lists only the files these match. choose replaces them with a type's patterns and
  // ok with a typed one, so after a typed pattern they no longer follow nFilterIndex.
  std::vector<std::string> patterns;  // of the type chosen, or typed
  std::string defExt;
  // Set when the dialog ends for a reason other than the user's choice. runFileDialog looks at it
  // before the button result, so a failure is not taken for a cancel.
  DWORD error = 0;
};

// The dialog's state, kept in its DWLP_USER.
FileDialog* stateOf(HWND dialog) { return reinterpret_cast<FileDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

bool several(const FileDialog& d) { return d.ofn->Flags & OFN_ALLOWMULTISELECT; }

// The length Windows reports may exceed the text that arrives, so the string is cut at its first
// null instead of at n.
std::string textOf(HWND h) {
  int n = GetWindowTextLengthA(h);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(h, s.data(), n + 1);
  s.resize(std::strlen(s.c_str()));
  return s;
}

DWORD attributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }
bool isFolder(const std::string& path) {
  DWORD a = attributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool exists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

// ---- the hook's notifications -------------------------------------------------------

// Tells the child dialog; its answer (DWLP_MSGRESULT).
LRESULT notify(FileDialog& d, UINT code) {
  // With no child there is nobody to ask, and 0 is the answer ok takes as consent to close.
  if (!d.child) return 0;
  OFNOTIFYA n{};
  n.hdr.hwndFrom = d.dialog;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = d.ofn;
  // SendMessageA returns only after the child has handled the message, so the record can live on
  // the stack.
  return SendMessageA(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// ---- the folder and its entries ------------------------------------------------------

void fillFolders(FileDialog& d) {
  HWND combo = GetDlgItem(d.dialog, cmb2);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The folder's parents from the root down, then the other drives.
  std::vector<std::string> chain;
  // Each parent goes in front: "C:\A\B\" gives "C:\", "C:\A\", "C:\A\B\". The loop ends because
  // parentOf returns a root unchanged.
  for (std::string f = d.folder;; f = parentOf(f)) {
    chain.insert(chain.begin(), f);
    if (parentOf(f) == f) break;
  }
  for (const char* drive : {"C:\\", "Z:\\"})
    if (!equalsNoCase(chain.front(), drive)) chain.push_back(drive);
  int selected = 0;
  for (size_t i = 0; i < chain.size(); ++i) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(chain[i].c_str()));
    if (chain[i] == d.folder) selected = static_cast<int>(i);
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Rebuilds the list from the disk. It has to run after any change to d.folder or d.patterns; the
// patterns apply to files only, so folders stay reachable whatever the type.
void fillEntries(FileDialog& d) {
  HWND list = GetDlgItem(d.dialog, lst1);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> folders, files;
  WIN32_FIND_DATAA found;
  // The "*" is appended directly, which is why d.folder must end in a backslash.
  HANDLE find = FindFirstFileA((d.folder + "*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // The test for a leading dot drops "." and ".." along with dot-named entries.
      if (name.empty() || name[0] == '.' || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        folders.push_back(name);
      else if (matchesAny(d.patterns, name))
        files.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  // Comparing lower-cased names keeps "Zoo" after "apple"; plain byte order would put capitals
  // first.
  auto byName = [](const std::string& a, const std::string& b) { return lowerCase(a) < lowerCase(b); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  for (const auto& f : folders) {
    LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("[" + f + "]").c_str()));
    // The mark, not the brackets, is what tells entryName this is a folder, so a file really
    // called "[x]" is still a file.
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 1);
  }
  for (const auto& f : files) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

// The entry's name, and whether it is a folder.
std::string entryName(HWND list, int i, bool* folder) {
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  // An index that is out of range gives LB_ERR, which also ends here: the name is empty and
  // *folder is left as the caller set it.
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  *folder = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 1;
  // Takes off the brackets fillEntries added: "[docs]" has 6 characters, so 4 are kept from offset
  // 1.
  return *folder ? s.substr(1, s.size() - 2) : s;
}

// Moves the dialog to another folder. It restores the trailing backslash the other functions count
// on, refills both controls, and tells the hook last, so that the hook finds the new folder in
// place.
void goTo(FileDialog& d, const std::string& folder) {
  d.folder = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
  fillFolders(d);
  fillEntries(d);
  notify(d, CDN_FOLDERCHANGE);
}

// ---- what the user chose -------------------------------------------------------------

void choose(FileDialog& d, int type) {
  // CB_GETCURSEL gives -1 when nothing is selected, and there may be no types at all; the patterns
  // in use then stay.
  if (type < 0 || type >= static_cast<int>(d.filters.size())) return;
  d.patterns = d.filters[static_cast<size_t>(type)].patterns;
  // The caller's index counts from 1, the combo box's from 0.
  d.ofn->nFilterIndex = static_cast<DWORD>(type) + 1;
}

// The selected files of the list into the name box.
void selectionChanged(FileDialog& d) {
  HWND list = GetDlgItem(d.dialog, lst1);
  std::vector<std::string> names;
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
    bool folder = false;
    std::string name = entryName(list, i, &folder);
    if (!folder && !name.empty()) names.push_back(name);
  }
  // Selecting only folders leaves the name box as it was. Several names are written quoted, the
  // form typedNames reads back in ok.
  if (!names.empty()) SetDlgItemTextA(d.dialog, edt1, namesText(names).c_str());
  notify(d, CDN_SELCHANGE);
}

// The box takes the dialog's own title, so a caller's lpstrTitle appears here too. Returns the
// button pressed, for the questions.
int warn(FileDialog& d, const std::string& text, UINT type) {
  return MessageBoxA(d.dialog, text.c_str(), textOf(d.dialog).c_str(), type);
}

// Checks one file as the flags ask; false (after telling the user) to keep
// the dialog open.
bool acceptable(FileDialog& d, const std::string& path) {
  DWORD flags = d.ofn->Flags;
  std::string name = nameOf(path);
  // This flag passes over every check and question below, the overwrite prompt included.
  if (flags & OFN_NOVALIDATE) return true;
  if (!validPathName(name) || !validPathName(path)) {
    warn(d, name + "\nThe file name is not valid.", MB_OK | MB_ICONWARNING);
    return false;
  }
  bool there = exists(path);
  // The folder is checked before the file, so a missing folder is reported as such and not as a
  // missing file. OFN_FILEMUSTEXIST implies the folder check.
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !isFolder(folderOf(path))) {
    warn(d, path + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
    return false;
  }
  if ((flags & OFN_FILEMUSTEXIST) && !there) {
    warn(d, name + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The question is reached only when the file is missing and OFN_FILEMUSTEXIST has not already
  // refused it.
  if (!d.save && (flags & OFN_CREATEPROMPT) && !there &&
      warn(d, name + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  if (there && (flags & OFN_NOREADONLYRETURN) && (attributesOf(path) & FILE_ATTRIBUTE_READONLY)) {
    warn(d, name + "\nThis file is read-only.\nUse a different name.", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (d.save && there && (flags & OFN_OVERWRITEPROMPT) &&
      warn(d, name + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  return true;
}

// A typed name with no extension gets the default one.
std::string withDefaultExtension(const FileDialog& d, const std::string& name) {
  // Only the last part of the path is searched for a dot, so "a.b\notes" counts as having no
  // extension. With "txt" as default it becomes "a.b\notes.txt".
  if (d.defExt.empty() || extensionOffset(nameOf(name))) return name;
  return name + "." + d.defExt;
}

// Writes the answer into the caller's record; false when its buffer is too
// small (the size it needs in its first two bytes).
bool answer(FileDialog& d, const std::vector<std::string>& names) {
  LPOPENFILENAMEA ofn = d.ofn;
  Chosen c = layOut(d.folder, names);
  // The size counts the nulls: "C:\A\b.txt" has 10 characters and needs nMaxFile to be at least
  // 11.
  if (c.buffer.size() > ofn->nMaxFile) {
    if (ofn->nMaxFile >= 2) {
      // The size has to fit in a WORD, so larger needs are reported as 65535.
      WORD need = static_cast<WORD>(std::min<size_t>(c.buffer.size(), 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    // ok ends the dialog as a cancel after this; the error kept here is what lets runFileDialog
    // report the real cause.
    d.error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(ofn->lpstrFile, c.buffer.data(), c.buffer.size());
  ofn->nFileOffset = c.fileOffset;
  ofn->nFileExtension = c.extensionOffset;
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
    std::string title = names.front();
    // A title too long for its buffer is cut, not refused: with nMaxFileTitle 8, "letter.txt"
    // becomes "letter." and a null.
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  // Both are flags the dialog answers with, so what the caller passed in is cleared before they
  // are worked out again.
  ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (!(ofn->Flags & OFN_HIDEREADONLY) && IsDlgButtonChecked(d.dialog, chx1)) ofn->Flags |= OFN_READONLY;
  // With "txt" as default, "a.TXT" leaves the flag clear, while "a.doc" and a bare "a" set it.
  // Several files never set it.
  if (!d.defExt.empty() && names.size() == 1) {
    size_t ext = extensionOffset(names.front());
    if (!ext || !equalsNoCase(names.front().substr(ext), d.defExt)) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  }
  return true;
}

// The OK button: a folder is opened, a pattern becomes the filter, files
// are checked and given to the hook (CDN_FILEOK) before the dialog ends.
void ok(FileDialog& d) {
  char text[4096] = "";
  GetDlgItemTextA(d.dialog, edt1, text, sizeof text);
  std::vector<std::string> names = typedNames(text, several(d));
  HWND list = GetDlgItem(d.dialog, lst1);
  if (names.empty()) {
    // Nothing typed: the folder selected in the list is opened.
    int i = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
    bool folder = false;
    // The caret can rest on an entry that is not selected, so the selection is tested too. A
    // selected file leaves folder false and nothing happens.
    std::string name = i >= 0 && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? entryName(list, i, &folder) : "";
    if (folder) goTo(d, joinPath(d.folder, name));
    return;
  }
  if (names.size() == 1) {
    const std::string& typed = names.front();
    if (hasWildcards(typed) && validPathName(std::string(typed).replace(typed.find_first_of("*?"), 1, "x"))) {
      // A typed pattern takes the place of the type's patterns until another type is chosen; the
      // dialog stays open and only the list changes.
      d.patterns = splitPatterns(typed);
      fillEntries(d);
      return;
    }
    // An absolute name replaces the dialog's folder and a relative one is added to it; normalise
    // then resolves "." and "..", so "..\x.txt" typed in "C:\A\B\" is "C:\A\x.txt".
    std::string path = normalise(joinPath(d.folder, typed));
    if (isFolder(path)) {
      // Emptied so that the folder's name is not taken for a file name at the next OK.
      SetDlgItemTextA(d.dialog, edt1, "");
      goTo(d, path);
      return;
    }
    // A name with a folder in it: the dialog's folder becomes that one.
    if (typed.find_first_of("\\/") != std::string::npos || isAbsolute(typed)) {
      std::string folder = folderOf(path);
      if (!isFolder(folder) && !(d.ofn->Flags & OFN_NOVALIDATE)) {
        warn(d, path + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
        return;
      }
      // folderOf keeps the final separator, as d.folder requires. Splitting folder and name here
      // lets the checks below and answer treat the name like one picked from the list.
      d.folder = folder;
      names.front() = nameOf(path);
    }
  }
  for (auto& n : names) {
    // A typed name without its extension is the file with the default one
    // when that is there (opening) or always (saving).
    std::string with = withDefaultExtension(d, n);
    // When opening "notes" with default "txt", "notes.txt" is taken if it exists, plain "notes" if
    // only that exists, and "notes.txt" again if neither does, so that messages name the full
    // file.
    if (with != n && (d.save || exists(joinPath(d.folder, with)) || !exists(joinPath(d.folder, n)))) n = with;
    // The first refusal stops everything: the user has been told, and the record's file buffer has
    // not been written.
    if (!acceptable(d, joinPath(d.folder, n))) return;
  }
  // The record is filled before CDN_FILEOK goes out, because the hook reads the chosen names
  // through lpOFN. If it refuses, the record keeps these values until the next OK writes them
  // again.
  if (!answer(d, names)) {
    EndDialog(d.dialog, IDCANCEL);
    return;
  }
  // The hook may keep the dialog open (answering nonzero).
  if (notify(d, CDN_FILEOK)) return;
  // Done only once the hook has agreed, as the current directory belongs to the whole process.
  if (!(d.ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(d.folder.c_str());
  EndDialog(d.dialog, IDOK);
}

// ---- the hook's questions ------------------------------------------------------------

LRESULT copyOut(const std::string& text, WPARAM size, LPARAM buffer) {
  // The answer is the size needed, null included, whether or not anything was copied. "C:\A" needs
  // 5: a buffer of 4 is left untouched and 5 is returned, so a caller can ask first with a null
  // buffer.
  LRESULT need = static_cast<LRESULT>(text.size()) + 1;
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || static_cast<LRESULT>(size) < need) return need;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return need;
}

// A CDM_* message; nullopt for another message.
std::optional<LRESULT> question(FileDialog& d, UINT msg, WPARAM wParam, LPARAM lParam) {
  char text[4096] = "";
  switch (msg) {
    case CDM_GETSPEC:
      GetDlgItemTextA(d.dialog, edt1, text, sizeof text);
      return copyOut(text, wParam, lParam);
    case CDM_GETFILEPATH: {
      GetDlgItemTextA(d.dialog, edt1, text, sizeof text);
      auto names = typedNames(text, several(d));
      // Gives the first name only when several are typed, and the folder with its backslash when
      // the box is empty. The default extension is not added, as that happens in ok.
      std::string path = names.empty() ? d.folder : normalise(joinPath(d.folder, names.front()));
      return copyOut(path, wParam, lParam);
    }
    case CDM_GETFOLDERPATH: {
      std::string f = d.folder;
      // Answered without the trailing backslash, except for a root: "C:\A\" becomes "C:\A", but
      // "C:\" with its 3 characters stays whole.
      if (f.size() > 3 && f.back() == '\\') f.pop_back();
      return copyOut(f, wParam, lParam);
    }
    case CDM_GETFOLDERIDLIST: return -1;
    case CDM_SETCONTROLTEXT:
      SetDlgItemTextA(d.dialog, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
      return 0;
    case CDM_HIDECONTROL:
      ShowWindow(GetDlgItem(d.dialog, static_cast<int>(wParam)), SW_HIDE);
      return 0;
    case CDM_SETDEFEXT: {
      const char* ext = reinterpret_cast<LPCSTR>(lParam);
      // Copied, so the hook may release its string afterwards. Null removes the default extension.
      d.defExt = ext ? ext : "";
      return 0;
    }
    default: return std::nullopt;
  }
}

// ---- set-up ----------------------------------------------------------------------------

INT_PTR CALLBACK quietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// An empty child for a hook without a template of its own.
#pragma pack(push, 2)
struct EmptyTemplate {
  // It has no controls and no size, and is not visible, since placeChild shows the child once it
  // is in position. DS_CONTROL lets the Tab key move between the child's controls and the
  // dialog's.
  DLGTEMPLATE head{WS_CHILD | DS_CONTROL, 0, 0, 0, 0, 0, 0};
  // A dialog template continues with these three words right after its header; zero means no menu,
  // the standard dialog class and no title. The packing keeps them adjacent.
  WORD menu = 0, cls = 0, title = 0;
};
#pragma pack(pop)

// A template in memory wins over a named one, and a hook alone gets the empty template. With none
// of these, d.child stays null and that is success; false means a child was wanted and could not
// be made.
bool makeChild(FileDialog& d) {
  LPOPENFILENAMEA ofn = d.ofn;
  auto proc = (ofn->Flags & OFN_ENABLEHOOK) ? reinterpret_cast<DLGPROC>(ofn->lpfnHook) : quietProc;
  // The hook receives the caller's record as lParam of its WM_INITDIALOG. That message arrives
  // during creation, before d.child is set.
  auto param = reinterpret_cast<LPARAM>(ofn);
  if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE)
    d.child = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(ofn->hInstance), d.dialog, proc, param);
  else if (ofn->Flags & OFN_ENABLETEMPLATE)
    d.child = CreateDialogParamA(ofn->hInstance, ofn->lpTemplateName, d.dialog, proc, param);
  else if (ofn->Flags & OFN_ENABLEHOOK) {
    static const EmptyTemplate empty;
    d.child = CreateDialogIndirectParamA(nullptr, &empty.head, d.dialog, proc, param);
  } else {
    return true;
  }
  return d.child != nullptr;
}

// Makes room for the child: the standard controls go where its stc32 is,
// or the child goes below them.
void placeChild(FileDialog& d) {
  if (!d.child) return;
  RECT standard, child;
  GetClientRect(d.dialog, &standard);
  GetWindowRect(d.child, &child);
  int cw = child.right - child.left, ch = child.bottom - child.top;
  int width = standard.right, height = standard.bottom;
  POINT offset{0, 0};
  if (HWND place = GetDlgItem(d.child, stc32)) {
    RECT r;
    GetWindowRect(place, &r);
    POINT at{r.left, r.top};
    ScreenToClient(d.child, &at);
    // The position of stc32 within the child is how far every standard control moves. With
    // standard controls of 400 by 300, a child of 500 by 400 and stc32 at (0, 100), they move down
    // 100 and the dialog becomes 500 by 400.
    offset = at;
    width = std::max<int>(cw, at.x + standard.right);
    height = std::max<int>(ch, at.y + standard.bottom);
    for (HWND c = GetWindow(d.dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      // The child is itself a child window of the dialog and must not shift with the standard
      // controls.
      if (c == d.child) continue;
      RECT cr;
      GetWindowRect(c, &cr);
      POINT p{cr.left, cr.top};
      ScreenToClient(d.dialog, &p);
      // SWP_NOZORDER matters here: the loop walks the siblings in Z-order, and a change to it
      // would upset GW_HWNDNEXT.
      SetWindowPos(c, nullptr, p.x + offset.x, p.y + offset.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The child now covers the whole client area, so it goes to the bottom of the Z-order, behind
    // the standard controls.
    SetWindowPos(d.child, HWND_BOTTOM, 0, 0, width, height, SWP_NOACTIVATE);
  } else {
    // Without stc32 the child starts at the old bottom edge. A 400 by 300 dialog with a child of
    // 500 by 80 becomes 500 by 380.
    SetWindowPos(d.child, HWND_BOTTOM, 0, standard.bottom, std::max<int>(cw, width), ch, SWP_NOACTIVATE);
    width = std::max<int>(cw, width);
    height = standard.bottom + ch;
  }
  ShowWindow(d.child, SW_SHOWNA);
  RECT frame, client;
  GetWindowRect(d.dialog, &frame);
  GetClientRect(d.dialog, &client);
  // Borders and caption are measured as window size less client size, since SetWindowPos takes the
  // outer size while width and height are the client's.
  int extraW = (frame.right - frame.left) - client.right, extraH = (frame.bottom - frame.top) - client.bottom;
  SetWindowPos(d.dialog, nullptr, 0, 0, width + extraW, height + extraH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The list box again, taking several entries when several files may be
// chosen (its style is fixed once made).
void allowSeveral(FileDialog& d) {
  // The new list takes over the old one's place, style, font and id, so that GetDlgItem with lst1
  // finds it afterwards. It begins empty, so this has to run before fillEntries.
  HWND old = GetDlgItem(d.dialog, lst1);
  RECT r;
  GetWindowRect(old, &r);
  POINT at{r.left, r.top};
  ScreenToClient(d.dialog, &at);
  DWORD style = static_cast<DWORD>(GetWindowLongA(old, GWL_STYLE)) | LBS_EXTENDEDSEL;
  HWND list = CreateWindowExA(static_cast<DWORD>(GetWindowLongA(old, GWL_EXSTYLE)), "ListBox", "", style, at.x, at.y,
                              r.right - r.left, r.bottom - r.top, d.dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(lst1)), nullptr, nullptr);
  SendMessageA(list, WM_SETFONT, SendMessageA(old, WM_GETFONT, 0, 0), FALSE);
  // Put right behind the old one in the Z-order, which is also the Tab order, before the old one
  // goes.
  SetWindowPos(list, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DestroyWindow(old);
}

// Prepares the controls and the state from the caller's record, then makes the hook's child. False
// makes fileDialogProc end the dialog, with the cause in d.error.
bool start(FileDialog& d) {
  LPOPENFILENAMEA ofn = d.ofn;
  // Comes first because the calls below send messages back to this dialog, and fileDialogProc
  // ignores them until the state is stored.
  SetWindowLongPtrA(d.dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&d));
  SetWindowTextA(d.dialog, ofn->lpstrTitle ? ofn->lpstrTitle : d.save ? "Save As" : "Open");
  SetDlgItemTextA(d.dialog, IDOK, d.save ? "&Save" : "&Open");
  if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(d.dialog, chx1), SW_HIDE);
  CheckDlgButton(d.dialog, chx1, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  if (!(ofn->Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(d.dialog, pshHelp), SW_HIDE);
  if (several(d)) allowSeveral(d);
  d.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";

  // The types, and the one to start with (the custom filter for index 0).
  d.filters = parseFilters(ofn->lpstrFilter);
  HWND types = GetDlgItem(d.dialog, cmb1);
  for (const auto& f : d.filters) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
  int type = ofn->nFilterIndex ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  // An index beyond the last type falls back to the first: 5 with three types gives 0.
  if (type >= static_cast<int>(d.filters.size())) type = 0;
  SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
  // Holds when the caller gave no types, as choose then changes nothing.
  d.patterns = {"*.*"};
  choose(d, type);
  if (ofn->nFilterIndex == 0 && ofn->lpstrCustomFilter && *ofn->lpstrCustomFilter) {
    const char* pattern = ofn->lpstrCustomFilter + strnlen(ofn->lpstrCustomFilter, ofn->nMaxCustFilter) + 1;
    if (pattern < ofn->lpstrCustomFilter + ofn->nMaxCustFilter && *pattern) d.patterns = splitPatterns(pattern);
  }

  // The folder: the initial name's, else the one asked for, else the
  // current directory.
  std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  std::string folder;
  // "C:\docs\a.txt" opens "C:\docs\" with "a.txt" in the name box. If that folder does not exist,
  // the name box keeps the whole path.
  if (folderOf(initial).size() && isFolder(folderOf(initial))) {
    folder = folderOf(initial);
    initial = nameOf(initial);
  } else if (ofn->lpstrInitialDir && isFolder(ofn->lpstrInitialDir)) {
    folder = ofn->lpstrInitialDir;
  } else {
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof cwd, cwd);
    folder = cwd;
  }
  SetDlgItemTextA(d.dialog, edt1, initial.c_str());
  // The backslash is added without looking for one already there; normalise drops the empty part,
  // so "C:\A\\" becomes "C:\A\".
  d.folder = normalise(folder + "\\");
  fillFolders(d);
  fillEntries(d);

  // Made after the folder is set and the lists filled, so a hook that asks with CDM_* messages in
  // its WM_INITDIALOG gets real answers.
  if (!makeChild(d)) {
    d.error = CDERR_DIALOGFAILURE;
    return false;
  }
  placeChild(d);
  // Sent once the child has its final place, so the hook can arrange its controls against the
  // finished layout. The first folder is then announced like any later one.
  notify(d, CDN_INITDONE);
  notify(d, CDN_FOLDERCHANGE);
  return true;
}

INT_PTR CALLBACK fileDialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* d = reinterpret_cast<FileDialog*>(lParam);
    d->dialog = h;
    // DialogBoxParamA returns IDABORT in this case, and runFileDialog reports d->error.
    if (!start(*d)) EndDialog(h, IDABORT);
    SetFocus(GetDlgItem(h, edt1));
    return FALSE;
  }
  FileDialog* d = stateOf(h);
  // Windows sends some messages before WM_INITDIALOG, when no state is stored yet.
  if (!d) return FALSE;
  if (auto answer = question(*d, msg, wParam, lParam)) {
    // A dialog procedure's return value only says the message was handled; the sender gets its
    // answer from DWLP_MSGRESULT.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, *answer);
    return TRUE;
  }
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK: ok(*d); return TRUE;
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case pshHelp:
          notify(*d, CDN_HELP);
          if (d->ofn->hwndOwner)
            SendMessageA(d->ofn->hwndOwner, ownerMessage(HELPMSGSTRINGA), reinterpret_cast<WPARAM>(h),
                         reinterpret_cast<LPARAM>(d->ofn));
          return TRUE;
        case lst1:
          if (code == LBN_SELCHANGE) selectionChanged(*d);
          if (code == LBN_DBLCLK) {
            HWND list = GetDlgItem(h, lst1);
            int i = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
            bool folder = false;
            std::string name = entryName(list, i, &folder);
            if (folder) {
              goTo(*d, joinPath(d->folder, name));
            } else if (!name.empty()) {
              // The name goes through the box so that ok treats a double click just like a typed
              // name, with the same checks and CDN_FILEOK. Only this entry is taken, even if
              // others are selected.
              SetDlgItemTextA(h, edt1, name.c_str());
              ok(*d);
            }
          }
          return TRUE;
        case cmb2:
          if (code == CBN_SELCHANGE) {
            char path[MAX_PATH] = "";
            GetDlgItemTextA(h, cmb2, path, sizeof path);
            // A drive listed by fillFolders may not exist; choosing it then does nothing.
            if (isFolder(path)) goTo(*d, path);
          }
          return TRUE;
        case cmb1:
          if (code == CBN_SELCHANGE) {
            choose(*d, static_cast<int>(SendDlgItemMessageA(h, cmb1, CB_GETCURSEL, 0, 0)));
            // The list is refilled before the hook hears of the change, and nFilterIndex already
            // holds the new type.
            fillEntries(*d);
            notify(*d, CDN_TYPECHANGE);
          }
          return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// What the record asks that cannot be done; 0 when it can be shown.
DWORD checkRecord(LPOPENFILENAMEA ofn) {
  // Programs built for the older, shorter record are accepted as well; any other size is refused
  // before another field is read.
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A))
    return CDERR_STRUCTSIZE;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return CDERR_INITIALIZATION;
  if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) return CDERR_NOHOOK;
  if ((ofn->Flags & OFN_ENABLETEMPLATEHANDLE) && !ofn->hInstance) return CDERR_NOTEMPLATE;
  // A template handle takes precedence in makeChild, so the named template is not looked up when
  // both flags are set.
  if ((ofn->Flags & OFN_ENABLETEMPLATE) && !(ofn->Flags & OFN_ENABLETEMPLATEHANDLE)) {
    if (!ofn->hInstance) return CDERR_NOHINSTANCE;
    // Looked up ahead of time so that a missing template gets its own error instead of a general
    // dialog failure.
    if (!FindResourceA(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG)) return CDERR_FINDRESFAILURE;
  }
  return 0;
}

}  // namespace

// Checks the record, runs the modal dialog and turns its result into TRUE or FALSE with the
// thread's extended error. FALSE with error 0 means the user cancelled.
BOOL runFileDialog(LPOPENFILENAMEA ofn, bool save) {
  if (DWORD error = checkRecord(ofn)) return setDialogError(error);
  HMODULE resources = dialogResources();
  if (!resources) return setDialogError(CDERR_LOADRESFAILURE);
  FileDialog d;
  d.ofn = ofn;
  d.save = save;
  INT_PTR result = DialogBoxParamA(resources, MAKEINTRESOURCE(IDD_VLM_FILE), ofn->hwndOwner, fileDialogProc,
                                   reinterpret_cast<LPARAM>(&d));
  if (result == -1) return setDialogError(CDERR_DIALOGFAILURE);
  // Tested before the result, since a buffer that is too small ends the dialog with IDCANCEL.
  if (d.error) return setDialogError(d.error);
  setDialogError(0);
  return result == IDOK;
}

}  // namespace vlm::commdlg
