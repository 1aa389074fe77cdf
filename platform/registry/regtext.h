// The registry's text form, written by `vlmreg export` and read by
// `vlmreg import`:
//
//   ; comment
//   [HKEY_CLASSES_ROOT\Velmora1.0\Path]
//   @ = sz "Z:\opt\velmora\bin"
//   "Count" = dword 12
//   "Bytes" = binary 01 02 ff
//   "List" = multi "first" "second"
//   "Home" = expand "%HOME%\velmora"
//   "Odd" = sz hex 41 00 42
//   "Other" = type 11 hex 01 02 03 04 05 06 07 08
//
// Each key is a line with its full path in brackets, followed by its values in
// enumeration order; keys follow depth first in enumeration order, so the same
// registry always gives the same text. `@` is the default value. Names and
// strings are quoted; a quote inside is doubled ("say ""hi"""), nothing else is
// escaped, so Windows paths read as they are. Data that a plain string cannot
// show exactly (a control character, a missing or inner NUL, a DWORD of
// another size) is written as `hex` bytes after its type name. Blank lines and
// lines starting with ';' are ignored.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "registry/winreg.h"

namespace vlm::reg {

// The type names of the text form ("sz", "expand", "binary", "dword", "multi",
// "none"); "" for a type without a name (written as "type <number>").
const char* typeName(DWORD type);
// Parses a type name: the names above or REG_SZ, REG_EXPAND_SZ, REG_BINARY,
// REG_DWORD, REG_MULTI_SZ, REG_NONE, in any case. False when unknown.
bool parseTypeName(std::string_view text, DWORD& type);

// The data of a value as the text form writes it after its type name:
// `"text"`, `12`, `01 02 ff`, `"a" "b"` or `hex 41 00`.
std::string formatData(DWORD type, std::string_view data);
// The reverse. Also accepts a dword in hex (0x0c) and hex bytes without
// blanks. On failure answers false and a reason.
bool parseData(DWORD type, std::string_view text, std::string& data, std::string& error);

// A value's data as a person reads it alone (`vlmreg query <key> <value>`):
// the text of a string, the decimal number of a dword, one string per line of
// a multi-string, hex bytes otherwise.
std::string displayData(DWORD type, std::string_view data);
// The data a person types for a value (`vlmreg set`): the text itself for the
// string types, else as parseData.
bool dataFromArgument(DWORD type, std::string_view text, std::string& data, std::string& error);

// The value lines of one open key (needs KEY_QUERY_VALUE).
LONG writeValueLines(HKEY key, std::ostream& out);
// The names of a key's direct sub-keys in enumeration order.
LONG subKeyNames(HKEY key, std::vector<std::string>& names);

// Writes root\subKey and everything below it. Answers the registry's result
// (ERROR_FILE_NOT_FOUND for a missing key).
LONG exportKey(HKEY root, const std::string& subKey, std::ostream& out);

// Reads the text form and creates the keys and sets the values it names, in
// its order (values already there are replaced, nothing is deleted). Lines
// are at most 1 MiB. On failure answers false and "line N: reason"; what came
// before the failing line stays applied.
bool importText(std::istream& in, std::string& error);

}  // namespace vlm::reg
