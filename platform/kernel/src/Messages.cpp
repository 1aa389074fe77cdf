// The system's texts for its error codes, as FormatMessageA offers them.
#include <cstring>

#include "Errors.h"
#include "kernel/winbase.h"

namespace {

// One row of the message table. The text carries no line ending, because FormatMessageA adds it
// and counts it in the length. Rows are constant and point to string literals, so they can be read
// from several threads without a lock and nothing is ever freed.
struct SystemText {
  DWORD code;
  const char* text;
};

// One line each, in code order.
constexpr SystemText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The file cannot be found."},
    {ERROR_PATH_NOT_FOUND, "The path cannot be found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory to complete the operation."},
    {ERROR_BAD_ENVIRONMENT, "The environment is not valid."},
    {ERROR_BAD_FORMAT, "The program has a format that is not valid."},
    {ERROR_INVALID_ACCESS, "The access code is not valid."},
    {ERROR_INVALID_DATA, "The data is not valid."},
    {ERROR_OUTOFMEMORY, "There is not enough storage to complete the operation."},
    {ERROR_INVALID_DRIVE, "The drive cannot be found."},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to another disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_BAD_LENGTH, "The program issued a command of the wrong length."},
    {ERROR_SEEK, "The drive cannot find the area requested."},
    {ERROR_WRITE_FAULT, "The device cannot be written to."},
    {ERROR_READ_FAULT, "The device cannot be read from."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not working."},
    {ERROR_SHARING_VIOLATION, "The file is being used by another process."},
    {ERROR_LOCK_VIOLATION, "Another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_BAD_NETPATH, "The network path cannot be found."},
    {ERROR_NETWORK_ACCESS_DENIED, "Network access is denied."},
    {ERROR_BAD_NET_NAME, "The network name cannot be found."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_CANNOT_MAKE, "The directory or file cannot be created."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The file name, directory name or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The module, or a library it needs, cannot be found."},
    {ERROR_PROC_NOT_FOUND, "The procedure cannot be found."},
    {ERROR_WAIT_NO_CHILDREN, "There are no child processes to wait for."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_SEEK_ON_DEVICE, "The file pointer cannot be set on the device or file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_NOT_LOCKED, "The segment is already unlocked."},
    {ERROR_BAD_PATHNAME, "The path is not valid."},
    {ERROR_BUSY, "The resource is in use."},
    {ERROR_ALREADY_EXISTS, "The file cannot be created because it already exists."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a loadable module."},
    {ERROR_ENVVAR_NOT_FOUND, "The environment option cannot be found."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_NO_DATA, "The pipe is being closed."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "There are no more items."},
    {ERROR_DIRECTORY, "The directory name is not valid."},
    {ERROR_NOT_OWNER, "The caller does not own the object."},
    {ERROR_PARTIAL_COPY, "Only part of the request was completed."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for this message number."},
    {ERROR_INVALID_ADDRESS, "The address is not valid."},
    {ERROR_ARITHMETIC_OVERFLOW, "The arithmetic result exceeds 32 bits."},
    {ERROR_IO_PENDING, "The overlapped operation is in progress."},
    {ERROR_NOACCESS, "The memory location cannot be accessed."},
    {ERROR_INVALID_FLAGS, "The flags are not valid."},
    {ERROR_FILE_INVALID, "The volume of the file has been changed by others and the file is no longer valid."},
    {ERROR_BADDB, "The registry database is damaged."},
    {ERROR_BADKEY, "The registry key is not valid."},
    {ERROR_CANTOPEN, "The registry key cannot be opened."},
    {ERROR_CANTREAD, "The registry key cannot be read."},
    {ERROR_CANTWRITE, "The registry key cannot be written."},
    {ERROR_REGISTRY_RECOVERED, "The registry was recovered from its log or copy."},
    {ERROR_REGISTRY_CORRUPT, "The registry is damaged."},
    {ERROR_REGISTRY_IO_FAILED, "A registry input or output operation failed."},
    {ERROR_NOT_REGISTRY_FILE, "The file is not a registry file."},
    {ERROR_KEY_DELETED, "The registry key has been marked for deletion."},
    {ERROR_NO_LOG_SPACE, "The registry log has no room left."},
    {ERROR_KEY_HAS_CHILDREN, "A symbolic link cannot be made in a key that has sub-keys or values."},
    {ERROR_CHILD_MUST_BE_VOLATILE, "A stable sub-key cannot be made under a volatile parent key."},
    {ERROR_PROCESS_ABORTED, "The process ended unexpectedly."},
    {ERROR_NO_UNICODE_TRANSLATION, "The text has no mapping in the target character set."},
    {ERROR_DLL_INIT_FAILED, "A library's initialisation routine failed."},
    {ERROR_MAPPED_ALIGNMENT, "The base address or the file offset is not properly aligned."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_FILE_NOT_SUPPORTED, "The file is not supported."},
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid."},
    {ERROR_TIMEOUT, "The operation returned because the time-out period expired."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
};

// Scans the table from the start and returns the first match, so the lookup does not depend on the
// rows being sorted; a second row with the same code would never be reached. The result points to
// a literal and must not be written to or freed. Code 0 is a listed code with its own text, so
// only a null result means that there is no message.
const char* systemText(DWORD code) {
  for (const SystemText& entry : kTexts)
    if (entry.code == code) return entry.text;
  return nullptr;
}

}  // namespace

// Copies one system message into the caller's buffer and returns its length, or 0 on failure. The
// flags and the buffer pointer are checked first, then the code, then the size, and nothing is
// written until all have passed, so a failed call leaves the buffer as it was. The unnamed
// parameters, which are the source, the language and the inserts, are ignored. Success does not
// touch the last error, so a caller must go by the return value.
extern "C" DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD,
                                LPSTR lpBuffer, DWORD nSize, void*) {
  // Ignoring inserts is accepted but changes nothing, since the texts are copied as they stand and
  // none contains an insert sequence.
  const DWORD known = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The system source is required, and a flag outside the accepted set is refused instead of being
  // silently dropped. With the usual Win32 values, 0x1200 (system source, ignore inserts) passes,
  // while 0x1300 fails because it also asks for an allocated buffer. In that mode lpBuffer would
  // be the address of a pointer, and copying text there would overwrite the pointer. The width
  // bits are let through but do not wrap the text.
  if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 ||
      (dwFlags & ~(known | FORMAT_MESSAGE_MAX_WIDTH_MASK)) != 0 || lpBuffer == nullptr) {
    vlm::setLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = systemText(dwMessageId);
  if (text == nullptr) {
    // A code of its own lets the caller tell an unlisted message number from a bad call and fall
    // back to printing the number.
    vlm::setLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // Counts the text and the line ending but not the terminator. For "The file exists." that is 16
  // + 2 = 18.
  size_t length = strlen(text) + 2;  // and "\r\n"
  // The extra 1 is the terminator, so the 18-character message needs nSize of at least 19. A
  // buffer that is too small gets no partial text, and an nSize of 0 fails here for every message.
  if (length + 1 > nSize) {
    vlm::setLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Only the characters are copied; the text's own terminator is left behind because the line
  // ending goes in its place.
  memcpy(lpBuffer, text, length - 2);
  // Three bytes are copied: carriage return, line feed and the literal's terminating zero. In the
  // example they land at offsets 16, 17 and 18, the last byte that the size check allowed for.
  memcpy(lpBuffer + length - 2, "\r\n", 3);
  // The terminator is not counted, so the example returns 18. The texts are short literals, so the
  // narrowing loses nothing, and the line ending keeps a successful result from ever being 0.
  return static_cast<DWORD>(length);
}
