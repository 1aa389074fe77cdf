// Profile (INI) files: [sections] of key=value lines, names compared
// ignoring case. A file name without a directory lives in the Windows
// directory. Writers rewrite the file in place under an exclusive flock and
// readers read under a shared one, so processes never see half a file.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CaseFold.h"
#include "Errors.h"
#include "FileTime.h"
#include "kernel/winbase.h"
#include "Paths.h"

using namespace vlm;

namespace {

constexpr size_t kMaxProfile = 16 << 20;

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// One line of the file, with its parsed form.
struct Line {
  std::string text;
  std::string section;  // set for "[section]" lines
  std::string key;      // set for "key=value" lines
  std::string value;
  bool isSection = false;
  bool isKey = false;
};

// Every line is kept, comments, blanks and lines without '=' too, because
// WritePrivateProfileStringA rebuilds the file from this list. A file ending in a newline gives no
// extra empty line, as the loop stops once i reaches the size.
std::vector<Line> parse(const std::string& data) {
  std::vector<Line> lines;
  size_t i = 0;
  while (i < data.size()) {
    size_t e = data.find('\n', i);
    if (e == std::string::npos) e = data.size();
    Line l;
    l.text = data.substr(i, e - i);
    // The '\r' is dropped here since the writer ends each line with its own "\r\n".
    if (!l.text.empty() && l.text.back() == '\r') l.text.pop_back();
    std::string t = trim(l.text);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      l.isSection = true;
      // Blanks inside the brackets go too: "[ Main ]" has its ']' at 7, so six characters are
      // taken and trimmed to "Main". Without a ']' the rest of the line is the name.
      l.section = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!t.empty() && t[0] != ';') {
      // Only the first '=' splits, so "a = b = c" gives the key "a" and the value "b = c".
      size_t eq = t.find('=');
      if (eq != std::string::npos) {
        l.isKey = true;
        l.key = trim(t.substr(0, eq));
        l.value = trim(t.substr(eq + 1));
      }
    }
    lines.push_back(l);
    i = e + 1;
  }
  return lines;
}

std::string profileHostPath(LPCSTR file) {
  std::string name = file ? file : "";
  // A slash of either kind or a drive colon counts as a directory; a bare "APP.INI" gets the
  // Windows directory put before it. An empty answer means that the name could not be mapped.
  if (name.find_first_of("\\/:") == std::string::npos) {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    name = std::string(dir) + "\\" + name;
  }
  std::string host;
  return mapPath(name.c_str(), host) ? host : "";
}

bool readAll(int fd, std::string& out) {
  out.clear();
  char buf[8192];
  ssize_t n;
  while (out.size() < kMaxProfile && (n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, size_t(n));
  }
  return true;
}

// The parsed file, or empty when it cannot be read.
std::vector<Line> load(const std::string& host) {
  // Without O_CREAT a missing file reads as an empty list, so callers fall back to their defaults.
  // Closing the descriptor drops the shared lock.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ::flock(fd, LOCK_SH);
  std::string data;
  readAll(fd, data);
  ::close(fd);
  return parse(data);
}

// Copies a list of NUL-terminated names ending in a second NUL; a short
// buffer gets what fits, and the count is then size - 2, as the original's.
DWORD copyList(const std::vector<std::string>& names, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  if (size == 1) {
    buf[0] = '\0';
    return 0;
  }
  DWORD pos = 0;
  for (const auto& n : names) {
    // The last byte is reserved for the second NUL. With "abc" and "defg" in 8 bytes, "abc" takes
    // 4, then 4 + 5 > 7, so room is 3: "de" and its NUL go in, the list's NUL follows and 6 is
    // returned.
    if (pos + n.size() + 1 > size - 1) {
      DWORD room = size - 1 - pos;
      if (room > 0) {
        memcpy(buf + pos, n.data(), std::min<size_t>(n.size(), room - 1));
        buf[pos + room - 1] = '\0';
      }
      buf[size - 1] = '\0';
      return size - 2;
    }
    memcpy(buf + pos, n.c_str(), n.size() + 1);
    pos += DWORD(n.size() + 1);
  }
  buf[pos] = '\0';
  return pos;
}

// Copies one value; a long one is cut to size - 1.
DWORD copyValue(const std::string& value, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  size_t n = std::min<size_t>(value.size(), size - 1);
  memcpy(buf, value.data(), n);
  buf[n] = '\0';
  return DWORD(n);
}

std::string unquote(const std::string& v) {
  // One matching pair goes, so 'ab' gives ab; the size test keeps a lone quote from matching
  // itself.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

bool findValue(const std::vector<Line>& lines, const std::string& section, const std::string& key,
               std::string& value) {
  bool in = false;
  for (const auto& l : lines) {
    // Each header decides anew, so a section that appears twice is searched in both places, and
    // the first matching key wins. Keys before the first header belong to no section.
    if (l.isSection) in = equalsNoCase(l.section, section);
    else if (in && l.isKey && equalsNoCase(l.key, key)) {
      value = unquote(l.value);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                          LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  std::string host = profileHostPath(lpFileName);
  std::vector<Line> lines = host.empty() ? std::vector<Line>() : load(host);
  // A null section name lists all sections, even when a key is given; a null key lists the keys of
  // the section. Names come in file order with repeats kept.
  if (!lpAppName || !lpKeyName) {
    std::vector<std::string> names;
    bool in = false;
    for (const auto& l : lines) {
      if (l.isSection) {
        in = lpAppName && equalsNoCase(l.section, lpAppName);
        if (!lpAppName) names.push_back(l.section);
      } else if (in && l.isKey) {
        names.push_back(l.key);
      }
    }
    return copyList(names, lpReturnedString, nSize);
  }
  std::string value;
  if (!findValue(lines, lpAppName, lpKeyName, value)) {
    value = lpDefault ? lpDefault : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    setLastError(ERROR_FILE_NOT_FOUND);
  } else {
    setLastError(ERROR_SUCCESS);
  }
  return copyValue(value, lpReturnedString, nSize);
}

extern "C" UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  std::string host = profileHostPath(lpFileName);
  std::string value;
  if (host.empty() || !lpAppName || !lpKeyName || !findValue(load(host), lpAppName, lpKeyName, value))
    return UINT(nDefault);
  // The leading decimal number of the value; no number reads as 0.
  const char* p = value.c_str();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The loop stops once n reaches 2^32, so n * 10 cannot overflow 64 bits; the cast keeps the low
  // 32. "12abc" gives 12 and "-5" gives 0xFFFFFFFB.
  int64_t n = 0;
  while (*p >= '0' && *p <= '9' && n < (int64_t(1) << 32)) n = n * 10 + (*p++ - '0');
  return UINT(negative ? -n : n);
}

extern "C" BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                           LPCSTR lpFileName) {
  if (!lpAppName && !lpKeyName && !lpString) return TRUE;  // nothing is cached to flush
  if (!lpAppName || !lpFileName) return fail(FALSE, ERROR_INVALID_PARAMETER);
  std::string host = profileHostPath(lpFileName);
  if (host.empty()) return FALSE;
  struct stat st;
  bool exists = ::stat(host.c_str(), &st) == 0;
  if ((exists && readOnlyMode(st.st_mode)) || (!exists && parentReadOnly(host)))
    return fail(FALSE, ERROR_ACCESS_DENIED);
  // O_TRUNC is left out because the old content is still needed, and a reader holding the shared
  // lock must not see the file emptied before the exclusive lock is ours.
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return fail(FALSE, pathError(host, errno));
  ::flock(fd, LOCK_EX);
  std::string data;
  readAll(fd, data);
  std::vector<Line> lines = parse(data);

  std::string section = lpAppName;
  std::vector<Line> out;
  bool in = false, sectionFound = false, done = false;
  size_t lastOfSection = 0;  // index in `out` after which a new key goes
  for (const auto& l : lines) {
    if (l.isSection) {
      in = equalsNoCase(l.section, section);
      if (in) sectionFound = true;
      if (in && !lpKeyName) continue;  // deleting the whole section
      out.push_back(l);
      if (in) lastOfSection = out.size();
      continue;
    }
    // Everything under a deleted section goes with it up to the next header, comments included.
    if (in && !lpKeyName) continue;
    // The first match is replaced in place, keeping its key's spelling, or dropped when lpString
    // is null; later lines with the same key are dropped.
    if (in && l.isKey && equalsNoCase(l.key, lpKeyName)) {
      if (lpString && !done) {
        Line changed = l;
        changed.text = l.key + "=" + lpString;
        out.push_back(changed);
        lastOfSection = out.size();
      }
      done = true;
      continue;
    }
    out.push_back(l);
    // Blank lines do not move the mark, so a new key lands before the gap: with [A], x=1, a blank
    // and [B] it is inserted at 2, right after x=1.
    if (in && !trim(l.text).empty()) lastOfSection = out.size();
  }
  if (lpKeyName && lpString && !done) {
    Line added;
    added.text = std::string(lpKeyName) + "=" + lpString;
    if (sectionFound) {
      out.insert(out.begin() + long(lastOfSection), added);
    } else {
      if (!out.empty() && !trim(out.back().text).empty()) out.push_back(Line());
      Line header;
      header.text = "[" + section + "]";
      out.push_back(header);
      out.push_back(added);
    }
  }
  std::string text;
  for (const auto& l : out) text += l.text + "\r\n";
  // Reading moved the offset forward; without the seek, the write after the truncation would start
  // there and leave a run of zeros before the text.
  bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && ::ftruncate(fd, 0) == 0;
  size_t written = 0;
  while (ok && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += size_t(n);
  }
  // Saved now because close may change errno.
  int err = errno;
  ::close(fd);
  return ok ? TRUE : failErrno(FALSE, err);
}
