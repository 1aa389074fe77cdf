/*
 * Keeps the current user's drive connections in the registry and reports them to callers. Each
 * letter has a key whose RemotePath value is the network path; adding writes that key and
 * cancelling deletes it. Listing and single look-ups both read the keys afresh through
 * listConnections, so a change shows at the next call. An enumeration is the exception:
 * WNetOpenEnumA takes a snapshot, WNetEnumResourceA hands it out piece by piece until
 * ERROR_NO_MORE_ITEMS, and WNetCloseEnum must release it.
 */
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "mpr/winnetwk.h"
#include "registry/winreg.h"

namespace {

// `remote` is the text as stored; it is not checked to be a share, so resolvers have to test its
// form themselves.
struct Connection {
  std::string local;   // "X:"
  std::string remote;  // "\\SERVER\SHARE"
};

// `next` is the first connection not yet handed out; it moves only when a record has been written
// to the caller's buffer.
struct Enumeration {
  std::vector<Connection> connections;
  size_t next = 0;
};

std::string driveKey(const std::string& letter) {
  return std::string(VLM_NETWORK_KEY) + "\\" + letter;
}

// False when the key or value is missing, too long for the buffer, or empty, so such a letter
// counts as not connected.
bool readRemote(HKEY network, const char* letter, std::string& remote) {
  HKEY drive = nullptr;
  if (RegOpenKeyExA(network, letter, 0, KEY_READ, &drive) != ERROR_SUCCESS) return false;
  char text[MAX_PATH + 1] = "";
  // One byte is held back so that a value stored without a terminator can still be given one
  // below.
  DWORD size = sizeof(text) - 1;
  DWORD type = 0;
  LONG rc = RegQueryValueExA(drive, "RemotePath", nullptr, &type, reinterpret_cast<BYTE*>(text),
                             &size);
  RegCloseKey(drive);
  if (rc != ERROR_SUCCESS) return false;
  text[size < sizeof(text) ? size : sizeof(text) - 1] = '\0';
  remote = text;
  return !remote.empty();
}

std::vector<Connection> listConnections() {
  std::vector<Connection> list;
  HKEY network = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, VLM_NETWORK_KEY, 0, KEY_READ, &network) != ERROR_SUCCESS)
    return list;
  char name[256];
  for (DWORD i = 0; RegEnumKeyA(network, i, name, sizeof(name)) == ERROR_SUCCESS; ++i) {
    std::string remote;
    // Only keys with a one-character name are drives; others are skipped without ending the list.
    if (std::strlen(name) == 1 && readRemote(network, name, remote))
      list.push_back({std::string(1, static_cast<char>(std::toupper(name[0]))) + ":", remote});
  }
  RegCloseKey(network);
  return list;
}

}  // namespace

DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD /*usage*/, LPNETRESOURCEA /*container*/,
                    HANDLE* enumeration) {
  if (!enumeration) return ERROR_INVALID_PARAMETER;
  if (scope != RESOURCE_CONNECTED && scope != RESOURCE_REMEMBERED) return ERROR_NOT_SUPPORTED;
  Enumeration* e = new Enumeration;
  // Other resource types get a valid but empty enumeration, which reports its end at the first
  // call.
  if (type == RESOURCETYPE_ANY || type == RESOURCETYPE_DISK) e->connections = listConnections();
  *enumeration = e;
  return NO_ERROR;
}

DWORD WNetEnumResourceA(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD bufferSize) {
  Enumeration* e = static_cast<Enumeration*>(enumeration);
  if (!e || !count || !bufferSize || (!buffer && *bufferSize)) return ERROR_INVALID_PARAMETER;
  if (e->next >= e->connections.size()) return ERROR_NO_MORE_ITEMS;
  DWORD wanted = *count;  // 0xFFFFFFFF: as many as fit
  DWORD given = 0;
  BYTE* base = static_cast<BYTE*>(buffer);
  // Records from the front of the buffer, their strings from the back.
  size_t recordsEnd = 0;
  size_t stringsStart = *bufferSize;
  while (given < wanted && e->next < e->connections.size()) {
    const Connection& c = e->connections[e->next];
    // Both terminators count: "X:" with "\\SERVER\SHARE" takes 2 + 1 + 14 + 1 = 18 bytes.
    size_t strings = c.local.size() + 1 + c.remote.size() + 1;
    // Tested before anything is written, so a record that does not fit stays whole for the next
    // call.
    if (recordsEnd + sizeof(NETRESOURCEA) + strings > stringsStart) break;
    stringsStart -= strings;
    char* text = reinterpret_cast<char*>(base + stringsStart);
    std::memcpy(text, c.local.c_str(), c.local.size() + 1);
    std::memcpy(text + c.local.size() + 1, c.remote.c_str(), c.remote.size() + 1);
    // The record's strings lie in the caller's own buffer, so its pointers hold only while that
    // buffer stays in place.
    NETRESOURCEA record = {RESOURCE_CONNECTED, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_SHARE,
                           RESOURCEUSAGE_CONNECTABLE, text, text + c.local.size() + 1,
                           nullptr, nullptr};
    std::memcpy(base + recordsEnd, &record, sizeof(record));
    recordsEnd += sizeof(NETRESOURCEA);
    ++given;
    ++e->next;
  }
  // Not even one record fitted: report the size the next one needs and leave the position alone,
  // so a retry gets it.
  if (given == 0) {
    const Connection& c = e->connections[e->next];
    *bufferSize = static_cast<DWORD>(sizeof(NETRESOURCEA) + c.local.size() + c.remote.size() + 2);
    return ERROR_MORE_DATA;
  }
  *count = given;
  return NO_ERROR;
}

DWORD WNetCloseEnum(HANDLE enumeration) {
  delete static_cast<Enumeration*>(enumeration);
  return NO_ERROR;
}

// Only the first character of the local name counts, in either case. A null or short buffer gets
// the needed size, terminator included, with ERROR_MORE_DATA.
DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length) {
  if (!localName || !length || !localName[0]) return ERROR_INVALID_PARAMETER;
  std::string remote;
  for (const Connection& c : listConnections())
    if (std::toupper(static_cast<unsigned char>(c.local[0])) ==
        std::toupper(static_cast<unsigned char>(localName[0])))
      remote = c.remote;
  if (remote.empty()) return ERROR_NOT_CONNECTED;
  if (!remoteName || *length < remote.size() + 1) {
    *length = static_cast<DWORD>(remote.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(remoteName, remote.c_str(), remote.size() + 1);
  return NO_ERROR;
}

DWORD WNetAddConnectionA(LPCSTR remoteName, LPCSTR /*password*/, LPCSTR localName) {
  if (!remoteName || !localName || !std::isalpha(static_cast<unsigned char>(localName[0])))
    return ERROR_BAD_DEVICE;
  HKEY drive = nullptr;
  std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(localName[0]))));
  // Opens the key if it exists, so connecting a letter again replaces its path.
  LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, driveKey(letter).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &drive, nullptr);
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  rc = RegSetValueExA(drive, "RemotePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(remoteName),
                      static_cast<DWORD>(std::strlen(remoteName) + 1));
  RegCloseKey(drive);
  // ERROR_SUCCESS and NO_ERROR are both 0, so the registry's code can be returned as it is.
  return static_cast<DWORD>(rc);
}

DWORD WNetCancelConnectionA(LPCSTR name, BOOL /*force*/) {
  if (!name || !name[0]) return ERROR_INVALID_PARAMETER;
  std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
  LONG rc = RegDeleteKeyA(HKEY_CURRENT_USER, driveKey(letter).c_str());
  return rc == ERROR_SUCCESS ? NO_ERROR : ERROR_NOT_CONNECTED;
}
