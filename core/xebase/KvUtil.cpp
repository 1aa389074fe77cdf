/*
 * Gathers helpers for copying objects and files, formatting times and file errors, building
 * product paths, and translating between drive letters and network paths. Most results go into a
 * CString given by the caller, with a BOOL where the lookup can fail. Both path translations
 * search the list from connectedDrives, and both help file names come from helpFile.
 */
#include "xebase/KvUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "mpr/winnetwk.h"
#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/KvXebaseStr.h"

namespace {

constexpr UINT IDS_CANNOT_COPY_FILE = 10001;
constexpr UINT IDS_COMMAND_LINE_SWITCH = 10059;
constexpr UINT IDS_PRODUCT_ROOT = 18604;
constexpr UINT kCopyChunk = 2048;

}  // namespace

// Copies by archiving the object to memory and reading it back, so the class must be serializable
// and the copy has just what its Serialize carries. The caller owns the result.
CObject* deepCopy(CObject* object) {
  if (!object) return nullptr;
  CMemFile memory(1024);
  {
    CArchive store(&memory, CArchive::store, 4096);
    store << object;
    // Closing flushes the archive's buffer into the memory file; rewinding and reading before that
    // could miss data.
    store.Close();
  }
  memory.SeekToBegin();
  CArchive load(&memory, CArchive::load, 4096);
  CObject* copy = load.ReadObject(object->GetRuntimeClass());
  load.Close();
  return copy;
}

BOOL copyFile(const char* source, const char* target) {
  CFile in;
  CFile out;
  if (!in.Open(source, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  // An existing target is emptied on opening, so its old content is lost even if the copy then
  // fails.
  if (!out.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    return FALSE;
  return copyCFile(in, out, in.GetLength(), 0, 0);
}

// Copies at most count bytes between the two offsets, in chunks: 5000 bytes go as 2048, 2048 and
// 904. A source that ends sooner stops the loop and still returns TRUE. On an exception the user
// sees a message, and what was already written stays in the target.
BOOL copyCFile(CFile& source, CFile& target, ULONGLONG count, ULONGLONG sourceOffset,
               ULONGLONG targetOffset) {
  try {
    source.Seek(static_cast<LONGLONG>(sourceOffset), CFile::begin);
    target.Seek(static_cast<LONGLONG>(targetOffset), CFile::begin);
    std::vector<BYTE> chunk(kCopyChunk);
    while (count > 0) {
      UINT want = count < kCopyChunk ? static_cast<UINT>(count) : kCopyChunk;
      UINT got = source.Read(chunk.data(), want);
      if (got == 0) break;
      target.Write(chunk.data(), got);
      count -= got;
    }
    return TRUE;
  } catch (CException* e) {
    // A library exception caught by pointer must be released through its own Delete.
    e->Delete();
    CString text;
    KvXebaseStr::getString(text, IDS_CANNOT_COPY_FILE);
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
}

// Writes local time before the date: 13:05 on 7 March 2005 becomes "1:05 PM 3/7/05". If the
// conversion fails, the text stays empty.
void cTimeToCString(const CTime& time, CString& text) {
  time_t value = time.GetTime();
  struct tm local;
  text.Empty();
  if (!localtime_r(&value, &local)) {
    writeDebugLog(DBG_ERROR, "TIME ERROR [%ld]\r\n", static_cast<long>(errno));
    return;
  }
  // The user's locale is US English: "h:mm AM" and "M/d/yy", each at most 49
  // characters.
  char clock[50];
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  std::snprintf(clock, sizeof(clock), "%d:%02d %s", hour12, local.tm_min,
                local.tm_hour < 12 ? "AM" : "PM");
  char date[50];
  // tm_mon counts from 0 and tm_year from 1900, so 2005 is held as 105 and the remainder prints as
  // "05".
  std::snprintf(date, sizeof(date), "%d/%d/%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100);
  text = clock;
  text += " ";
  text += date;
}

BOOL CFileExceptionToString(CFileException* exception, CString& text) {
  UINT id;
  // A null exception becomes cause -1 and takes the default text. The return value tells whether a
  // text was found, not which cause applied.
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

// The result ends in a backslash, so a file name can be appended directly.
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
  char language[5];
  getRegistryString("Velmora1.0\\Language", language, sizeof(language), "US");
  CString name = path;
  name += "\\";
  name += language;
  name += ".HLP";
  return name;
}

// The connected network drives, as the network layer lists them.
std::vector<NETRESOURCEA> connectedDrives(std::vector<BYTE>& storage) {
  std::vector<NETRESOURCEA> drives;
  HANDLE enumeration = nullptr;
  if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &enumeration) !=
      NO_ERROR)
    return drives;
  storage.assign(1600, 0);
  for (;;) {
    // Count and size are set anew on each pass because the call overwrites both; this count asks
    // for as many entries as fit.
    DWORD count = 0xFFFFFFFF;
    DWORD size = static_cast<DWORD>(storage.size());
    DWORD rc = WNetEnumResourceA(enumeration, &count, storage.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      // Takes the size the call asked for, or doubles the buffer, 1600 to 3200, when that is no
      // larger, so each retry has more room.
      storage.assign(size > storage.size() ? size : storage.size() * 2, 0);
      continue;
    }
    if (rc != NO_ERROR) break;
    const NETRESOURCEA* items = reinterpret_cast<const NETRESOURCEA*>(storage.data());
    drives.assign(items, items + count);
    break;
  }
  WNetCloseEnum(enumeration);
  return drives;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void getHelpFileName(CString& name) { name = helpFile() + ">TOPICS"; }

void getHelpFileNameForApp(CString& name) { name = helpFile(); }

// With N: connected to \\srv\share, "N:\docs\a.txt" becomes "\\srv\share\docs\a.txt". The output
// is left untouched when FALSE is returned.
BOOL getUNCFromLocalPath(const char* localPath, CString& networkPath) {
  if (!localPath) return FALSE;
  char letter = upper(localPath[0]);
  // The tests run left to right and stop at the first mismatch, so a string shorter than three
  // characters is not read past its terminator.
  if (letter < 'A' || letter > 'Z' || localPath[1] != ':' || localPath[2] != '\\') return FALSE;
  std::vector<BYTE> storage;
  for (const NETRESOURCEA& drive : connectedDrives(storage)) {
    if (drive.lpLocalName && upper(drive.lpLocalName[0]) == upper(localPath[0])) {
      networkPath = drive.lpRemoteName ? drive.lpRemoteName : "";
      networkPath += localPath + 2;
      return TRUE;
    }
  }
  return FALSE;
}

// Matching ignores case by raising both sides to upper case, so the path part of the result is
// upper case: "\\srv\share\docs" becomes "N:\DOCS". For a network path on no listed drive,
// localPath still receives the upper-case path although FALSE is returned.
BOOL getLocalPathFromUNC(CString& localPath, const char* networkPath) {
  if (!networkPath || std::strlen(networkPath) <= 2 || networkPath[0] != '\\' ||
      networkPath[1] != '\\')
    return FALSE;
  CString upperPath = networkPath;
  upperPath.MakeUpper();
  localPath = upperPath;
  std::vector<BYTE> storage;
  for (const NETRESOURCEA& drive : connectedDrives(storage)) {
    // A connection without a drive letter has no local name and cannot give a local path.
    if (!drive.lpRemoteName || !drive.lpLocalName) continue;
    CString remote = drive.lpRemoteName;
    remote.MakeUpper();
    if (upperPath.Left(remote.GetLength()) == remote) {
      localPath = drive.lpLocalName;
      localPath += upperPath.Mid(remote.GetLength());
      return TRUE;
    }
  }
  return FALSE;
}

BOOL isQuillPost5() {
  LONG type = 0;
  getRegistryNumber(XE_KEY_MAILTYPE, &type, 0);
  return type == 4;
}

// Appends the switch text as it stands, adding no separator.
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
  // At most the first eight characters count, so versions that differ only after them are the same
  // here. isHalvardInstall is the exact opposite of this answer.
  return std::strncmp(version, root, 8) == 0;
}

BOOL isHalvardInstall() { return !isVelmoraInstall(); }
