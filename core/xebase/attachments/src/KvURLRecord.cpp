/*
 * Keeps a web or mail address as an attachment and opens it in the default browser. open checks
 * the scheme first, then getDefaultBrowser finds the program through a temporary page, and the
 * quoted address is passed to that program. An unaccepted address or a missing browser makes
 * opening fail.
 */
#include "xebase/attachments/KvURLRecord.h"

#include <string>

#include "kernel/asciicase.h"
#include "kernel/desktop.h"
#include "shell/shellapi.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvURLRecord, KvAttachmentRecord, 1)

KvURLRecord::KvURLRecord() : m_version(CLASS_VERSION) {}

KvURLRecord::KvURLRecord(const char* url, const char* appId)
    : KvAttachmentRecord(appId), m_url(url ? url : ""), m_version(CLASS_VERSION) {}

KvURLRecord::KvURLRecord(const KvAttachParam& param)
    : KvAttachmentRecord(param), m_url(param.m_fileName), m_version(CLASS_VERSION) {}

KvURLRecord::~KvURLRecord() = default;

BOOL KvURLRecord::openObject(CWnd* window, HANDLE*) { return open(window, m_url); }

BOOL KvURLRecord::isEqual(KvAttachmentRecord* other) {
  return other && other->isURLRecord() && KvAttachmentRecord::isEqual(other) &&
         m_url == static_cast<KvURLRecord*>(other)->m_url;
}

BOOL KvURLRecord::isSameFile(KvAttachmentRecord* other) {
  return other && other->isURLRecord() && KvAttachmentRecord::isSameFile(other) &&
         getDisplayString() == other->getDisplayString();
}

CString KvURLRecord::getDefaultBrowser() {
  // The program of an empty web page made for the question.
  char temporary[MAX_PATH + 1];
  // With 0 as the number, the call creates the file as well as naming it, so both branches below
  // have to delete it.
  if (!GetTempFileNameA(KvDatabaseDir::getDatabasePath(), "", 0, temporary)) return CString();
  CString page = temporary;
  // The search starts after the last backslash, so a dot in a directory name is not taken:
  // "C:\a.b\x1.tmp" has its dot at 9 and becomes "C:\a.b\x1.htm".
  int dot = page.Find('.', page.ReverseFind('\\') + 1);
  page = (dot >= 0 ? page.Left(dot) : page) + ".htm";
  CString browser;
  if (MoveFileA(temporary, page)) {
    char program[MAX_PATH] = "";
    // FindExecutable reports success by a value above 32; otherwise the browser stays empty.
    if (reinterpret_cast<uintptr_t>(FindExecutableA(page, nullptr, program)) > 32) browser = program;
    DeleteFileA(page);
  } else {
    DeleteFileA(temporary);
  }
  return browser;
}

bool KvURLRecord::isOpenable(const char* url) {
  if (!url) return false;
  std::string_view text(url);
  for (std::string_view scheme : {"http://", "https://", "ftp://", "mailto:"})
    if (text.size() > scheme.size() && vlm::equalsNoCase(text.substr(0, scheme.size()), scheme)) return true;
  return false;
}

BOOL KvURLRecord::open(CWnd* window, const char* url) {
  // Checked before the browser lookup, so a refused address creates no temporary file.
  if (!isOpenable(url)) return FALSE;
  CString browser = getDefaultBrowser();
  if (browser.IsEmpty()) return FALSE;
  // The URL is the browser's one argument, whatever it holds.
  std::string parameter = vlm::quoteArgument(url);
  HINSTANCE started = ShellExecuteA(window ? window->GetSafeHwnd() : nullptr, "open", browser,
                                    parameter.c_str(), nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<uintptr_t>(started) > 32;
}

void KvURLRecord::Serialize(CArchive& ar) {
  KvAttachmentRecord::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_url << m_reserved;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  // m_reserved is read and written back with the record, and its place after the address is part
  // of the format.
  ar >> m_url >> m_reserved;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
