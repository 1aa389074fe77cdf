/*
 * Gathers helpers that copy objects and files, format times and file errors, locate the help file,
 * translate between drive letters and network paths, create fonts and tell which product is
 * installed. They keep no state between calls; what they need comes from string resources, the
 * registry or the system. The two path translations share connectedDrives, whose records are
 * usable only while the caller's storage vector lives.
 */
#include "xebase/foundation/KvUtil.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "mpr/winnetwk.h"
#include "nls/winnls.h"
#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

constexpr UINT IDS_CANNOT_COPY_FILE = 10001;
constexpr UINT IDS_COMMAND_LINE_SWITCH = 10059;
constexpr UINT IDS_PRODUCT_ROOT = 18604;
constexpr UINT kCopyChunk = 2048;

}  // namespace

// Writes the object to memory and reads it back, so the copy has exactly what its Serialize
// stores, and the class must support serialization. The caller owns the copy.
CObject* deepCopy(CObject* object) {
  if (!object) return nullptr;
  CMemFile memory(1024);
  {
    CArchive store(&memory, CArchive::store, 4096);
    store << object;
    // Flushes the archive's buffer into the memory file; without it the load below could find a
    // truncated record.
    store.Close();
  }
  memory.SeekToBegin();
  CArchive load(&memory, CArchive::load, 4096);
  CObject* copy = load.ReadObject(object->GetRuntimeClass());
  load.Close();
  return copy;
}

// An existing target is emptied. A file that cannot be opened gives a silent FALSE, whereas a
// failure during the copy also shows a message.
BOOL copyFile(const char* source, const char* target) {
  CFile in;
  CFile out;
  if (!in.Open(source, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  if (!out.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    return FALSE;
  return copyCFile(in, out, in.GetLength(), 0, 0);
}

BOOL copyCFile(CFile& source, CFile& target, ULONGLONG count, ULONGLONG sourceOffset,
               ULONGLONG targetOffset) {
  try {
    source.Seek(static_cast<LONGLONG>(sourceOffset), CFile::begin);
    target.Seek(static_cast<LONGLONG>(targetOffset), CFile::begin);
    std::vector<BYTE> chunk(kCopyChunk);
    while (count > 0) {
      // Copies in pieces: 5000 bytes go as 2048, 2048 and 904.
      UINT want = count < kCopyChunk ? static_cast<UINT>(count) : kCopyChunk;
      UINT got = source.Read(chunk.data(), want);
      // A source that ends before count bytes ends the copy, which still counts as a success.
      if (got == 0) break;
      target.Write(chunk.data(), got);
      count -= got;
    }
    return TRUE;
  } catch (CException* e) {
    // The target keeps what was written before the failure; removing it is up to the caller.
    e->Delete();
    CString text;
    KvXebaseStr::getString(text, IDS_CANNOT_COPY_FILE);
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
}

void cTimeToCString(const CTime& time, CString& text) {
  // Each half has at most 49 characters.
  char clock[50] = "";
  char date[50] = "";
  SYSTEMTIME local;
  // A time the C library cannot convert gives fields no format accepts, so
  // both halves fail and are logged.
  if (!time.GetAsSystemTime(local)) std::memset(&local, 0xFF, sizeof(local));
  if (!GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, clock, sizeof(clock))) {
    // A half that fails is emptied and the other one kept, so the result always has at least the
    // separating space.
    clock[0] = '\0';
    writeDebugLog(DBG_ERROR, "TIME ERROR [%ld]\r\n", static_cast<long>(GetLastError()));
  }
  if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, sizeof(date))) {
    date[0] = '\0';
    writeDebugLog(DBG_ERROR, "TIME ERROR [%ld]\r\n", static_cast<long>(GetLastError()));
  }
  text = clock;
  text += " ";
  text += date;
}

BOOL CFileExceptionToString(CFileException* exception, CString& text) {
  UINT id;
  // A null exception takes the default branch and gets the same text as an unlisted cause.
  switch (exception ? exception->m_cause : -1) {
    case CFileException::fileNotFound: id = 10046; break;
    case CFileException::badPath: id = 10048; break;
    case CFileException::tooManyOpenFiles: id = 10049; break;
    case CFileException::accessDenied: id = 10050; break;
    case CFileException::directoryFull: id = 10051; break;
    case CFileException::diskFull: id = 10052; break;
    default: id = 10047; break;
  }
  KvXebaseStr::getString(text, id);
  return !text.IsEmpty();
}

void getVelmoraPath(CString& path) {
  char buffer[MAX_PATH + 1];
  DWORD size = sizeof(buffer);
  getProductPath(buffer, &size);
  path = buffer;
  path += "\\";
  writeDebugLog(DBG_ERROR, "%s=%s\n", XE_KEY_PATH, static_cast<const char*>(path));
}

namespace {

// "<installation>\<language>.HLP" with at most four characters of language.
CString helpFile() {
  char path[MAX_PATH + 1];
  DWORD size = sizeof(path);
  getProductPath(path, &size);
  // A key without a readable value leaves the buffer as it was, and an empty
  // value names no language: the default holds in both cases.
  char language[5] = "US";
  getRegistryString("Velmora1.0\\Language", language, sizeof(language), "US");
  if (!language[0]) std::strcpy(language, "US");
  CString name = path;
  name += "\\";
  name += language;
  name += ".HLP";
  return name;
}

// The connected network drives, as the network layer lists them: every batch
// to the end of the enumeration, the buffer enlarged when a record does not
// fit. The records point into `storage`, which grows by whole batches.
std::vector<NETRESOURCEA> connectedDrives(std::vector<std::vector<BYTE>>& storage) {
  std::vector<NETRESOURCEA> drives;
  HANDLE enumeration = nullptr;
  if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &enumeration) !=
      NO_ERROR)
    return drives;
  DWORD bufferSize = 1600;
  for (;;) {
    std::vector<BYTE> batch(bufferSize, 0);
    // Asks for as many records as fit. The call overwrites both count and size, so they are set
    // anew in each round.
    DWORD count = 0xFFFFFFFF;
    DWORD size = bufferSize;
    DWORD rc = WNetEnumResourceA(enumeration, &count, batch.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      // Takes the size the call asks for, or doubles the buffer if that is no larger, so each
      // retry has more room: 1600 grows to at least 3200 in the second case.
      bufferSize = size > bufferSize ? size : bufferSize * 2;
      continue;
    }
    if (rc != NO_ERROR) break;  // ERROR_NO_MORE_ITEMS after the last batch
    // The records hold pointers to strings inside this buffer. Moving a vector keeps its heap
    // block, so they stay valid here and when storage itself grows.
    storage.push_back(std::move(batch));
    const NETRESOURCEA* items = reinterpret_cast<const NETRESOURCEA*>(storage.back().data());
    drives.insert(drives.end(), items, items + count);
  }
  WNetCloseEnum(enumeration);
  return drives;
}

// Changes only a to z, whatever the locale, which is enough for drive letters.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// WinHelp reads the part after ">" as the name of the window to open the file in.
void getHelpFileName(CString& name) { name = helpFile() + ">TOPICS"; }

void getHelpFileNameForApp(CString& name) { name = helpFile(); }

BOOL getUNCFromLocalPath(const char* localPath, CString& networkPath) {
  if (!localPath) return FALSE;
  char letter = upper(localPath[0]);
  // The order protects short strings: each test fails on the terminator before the next character
  // is read.
  if (letter < 'A' || letter > 'Z' || localPath[1] != ':' || localPath[2] != '\\') return FALSE;
  std::vector<std::vector<BYTE>> storage;
  for (const NETRESOURCEA& drive : connectedDrives(storage)) {
    if (drive.lpLocalName && upper(drive.lpLocalName[0]) == upper(localPath[0])) {
      networkPath = drive.lpRemoteName ? drive.lpRemoteName : "";
      // Skips the letter and colon but keeps the backslash: with Z: connected to \\srv\share,
      // Z:\docs\a.txt becomes \\srv\share\docs\a.txt.
      networkPath += localPath + 2;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL getLocalPathFromUNC(CString& localPath, const char* networkPath) {
  if (!networkPath || std::strlen(networkPath) <= 2 || networkPath[0] != '\\' ||
      networkPath[1] != '\\')
    return FALSE;
  CString upperPath = networkPath;
  upperPath.MakeUpper();
  // The output is upper-cased and set before the search, so a network path on no connected drive
  // returns FALSE with its upper-cased form in localPath.
  localPath = upperPath;
  std::vector<std::vector<BYTE>> storage;
  for (const NETRESOURCEA& drive : connectedDrives(storage)) {
    if (!drive.lpRemoteName || !drive.lpLocalName) continue;
    CString remote = drive.lpRemoteName;
    remote.MakeUpper();
    if (upperPath.Left(remote.GetLength()) == remote) {
      localPath = drive.lpLocalName;
      // With X: connected to \\srv\share, \\srv\share\a.txt becomes X:\A.TXT.
      localPath += upperPath.Mid(remote.GetLength());
      return TRUE;
    }
  }
  return FALSE;
}

BOOL createFont(CWnd* window, CFont* font) {
  if (!font) return FALSE;
  // A font that already exists is kept, so repeated calls create it just once.
  if (font->GetSafeHandle()) return TRUE;
  if (!window) return FALSE;
  HGDIOBJ current = reinterpret_cast<HGDIOBJ>(window->SendMessage(WM_GETFONT));
  LOGFONTA logFont;
  // A window without a font, or with a handle that no longer names one.
  if (!current || GetObjectA(current, sizeof(logFont), &logFont) != sizeof(logFont))
    return FALSE;
  // Makes a new font from the window's description instead of taking over its handle, so each side
  // can delete its own.
  return font->CreateFontIndirect(&logFont);
}

BOOL createPointFont(UINT stringId, CFont* font, CDC* dc) {
  if (!font) return FALSE;
  if (font->GetSafeHandle()) return TRUE;
  CString text;
  KvXebaseStr::getString(text, stringId);
  if (text.IsEmpty()) return FALSE;
  // The leading number is the size in points; the face name lies between the
  // first and the last double quote (none without two quotes).
  int points = std::atoi(text);
  CString face;
  int first = text.Find('"');
  int last = text.ReverseFind('"');
  // A single quote mark gives first equal to last, and the face stays empty.
  if (first >= 0 && last > first) face = text.Mid(first + 1, last - first - 1);
  // CreatePointFont counts in tenths of a point, so a text starting with 10 passes 100.
  return font->CreatePointFont(points * 10, face, dc);
}

BOOL isQuillPost5() {
  LONG type = 0;
  getRegistryNumber(XE_KEY_MAILTYPE, &type, 0);
  return type == 4;
}

void addCommandLine(CString& commandLine) {
  CString flag;
  KvXebaseStr::getString(flag, IDS_COMMAND_LINE_SWITCH);
  commandLine += flag;
}

BOOL isVelmoraInstall() {
  char version[40] = "";
  getRegistryString("Velmora1.0\\Version", version, sizeof(version), "");
  CString root;
  KvXebaseStr::getString(root, IDS_PRODUCT_ROOT);
  // Only the first 8 characters count; versions that differ after them still match.
  return std::strncmp(version, root, 8) == 0;
}

// The plain opposite of the check above, so any version text that does not match the root counts
// here.
BOOL isHalvardInstall() { return !isVelmoraInstall(); }
