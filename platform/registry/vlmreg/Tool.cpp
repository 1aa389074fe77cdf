/*
 * Carries out one vlmreg command and turns its outcome into an exit status. runRegTool picks the
 * command by its first word and the number of arguments, parses the key path once for all commands
 * that take one, and hands over to a Command object. That object calls the registry interface and
 * the shared text-form functions, writing results to one stream and messages to the other. An
 * optional value name travels as a pointer: null means the key itself, while an empty string means
 * its default value.
 */
#include "Tool.h"

#include <fstream>
#include <iostream>
#include <ostream>

#include "registry/regpath.h"
#include "registry/regtext.h"

namespace vlm::reg {

namespace {

const char kUsage[] =
    "usage: vlmreg query <key> [value]\n"
    "       vlmreg set <key> [value] <data> [type]\n"
    "       vlmreg delete <key> [value]\n"
    "       vlmreg export [key]\n"
    "       vlmreg import <file>        (- reads standard input)\n"
    "Keys are written HKEY_CLASSES_ROOT\\Velmora1.0\\Path (or HKCR, HKCU, HKLM, HKU).\n"
    "A value name \"\" is the key's default value; set without a value name sets it.\n"
    "Types: sz (the default), expand, dword, binary (hex bytes), multi (\"a\" \"b\").\n"
    "The desktop is VELMORA_DESKTOP.\n";

// Codes without a wording of their own are shown as a number, so no failure goes unexplained.
std::string reason(LONG code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_BAD_PATHNAME: return "bad key path";
    case ERROR_INVALID_PARAMETER: return "bad name or data";
    case ERROR_BADKEY: return "the key was deleted";
    case ERROR_CANTOPEN: return "cannot open the registry database";
    case ERROR_NOT_REGISTRY_FILE: return "not a registry database";
    case ERROR_REGISTRY_CORRUPT: return "the registry database is damaged";
  }
  return "error " + std::to_string(code);
}

// Keeps results and messages on separate streams, so an export can be redirected to a file without
// messages mixed in. Its public methods answer the exit status; the streams are held by reference
// and must outlive it.
class Command {
 public:
  Command(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  int query(const KeyPath& key, const std::string* value) {
    HKEY h = nullptr;
    LONG r = RegOpenKeyExA(key.root, key.subKey.c_str(), 0, KEY_READ, &h);
    if (r != ERROR_SUCCESS) return fail(keyText(key), r);
    int status = value ? printValue(h, key, *value) : printKey(h, key);
    RegCloseKey(h);
    return status;
  }

  int set(const KeyPath& key, const std::string& value, const std::string& text,
          const std::string& typeText) {
    DWORD type = REG_SZ;
    // Type and data are checked before the key is created, so a mistyped command leaves no empty
    // key behind.
    if (!typeText.empty() && !parseTypeName(typeText, type)) return usage("unknown type " + typeText);
    std::string data, why;
    if (!dataFromArgument(type, text, data, why)) return usage(why);
    HKEY h = nullptr;
    LONG r = RegCreateKeyExA(key.root, key.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &h, nullptr);
    if (r != ERROR_SUCCESS) return fail(keyText(key), r);
    r = RegSetValueExA(h, value.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
    // The handle is closed before r is examined, so the failing path does not leak it.
    RegCloseKey(h);
    return r == ERROR_SUCCESS ? 0 : fail(valueText(key, value), r);
  }

  int remove(const KeyPath& key, const std::string* value) {
    if (value) {
      HKEY h = nullptr;
      // Asks only for the right that deleting a value needs.
      LONG r = RegOpenKeyExA(key.root, key.subKey.c_str(), 0, KEY_SET_VALUE, &h);
      if (r != ERROR_SUCCESS) return fail(keyText(key), r);
      r = RegDeleteValueA(h, value->c_str());
      RegCloseKey(h);
      return r == ERROR_SUCCESS ? 0 : fail(valueText(key, *value), r);
    }
    // An empty sub-key is the root itself, which is refused before anything below it is touched.
    if (key.subKey.empty()) return usage("a root key cannot be deleted");
    LONG r = removeTree(key.root, key.subKey);
    return r == ERROR_SUCCESS ? 0 : fail(keyText(key), r);
  }

  int exportKeys(const KeyPath* key) {
    if (key) {
      LONG r = exportKey(key->root, key->subKey, out_);
      return r == ERROR_SUCCESS ? 0 : fail(keyText(*key), r);
    }
    // Stops at the first root that fails; the text of the roots before it has already been
    // written.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
      LONG r = exportKey(root, "", out_);
      if (r != ERROR_SUCCESS) return fail(rootName(root), r);
    }
    return 0;
  }

  int import(const std::string& file) {
    std::ifstream stream;
    if (file != "-") {
      // Binary mode passes line ends on unchanged, and importText copes with a CR itself.
      stream.open(file, std::ios::binary);
      if (!stream) {
        err_ << "vlmreg: cannot read " << file << '\n';
        return 1;
      }
    }
    std::string error;
    if (importText(file == "-" ? std::cin : stream, error)) return 0;
    err_ << "vlmreg: " << file << ": " << error << '\n';
    return 1;
  }

  // An empty reason prints the usage text alone; the status is 2 either way.
  int usage(const std::string& why) {
    if (!why.empty()) err_ << "vlmreg: " << why << '\n';
    err_ << kUsage;
    return 2;
  }

 private:
  int printKey(HKEY h, const KeyPath& key) {
    out_ << '[' << keyText(key) << "]\n";
    LONG r = writeValueLines(h, out_);
    std::vector<std::string> names;
    // Sub-keys are read only if the values could be, so one check below covers both steps.
    if (r == ERROR_SUCCESS) r = subKeyNames(h, names);
    if (r != ERROR_SUCCESS) return fail(keyText(key), r);
    for (const std::string& name : names) out_ << '[' << keyText(key) << '\\' << name << "]\n";
    return 0;
  }

  int printValue(HKEY h, const KeyPath& key, const std::string& value) {
    // Asks for the size, then for the data. Another process may change the value between the two
    // calls, so a value that has grown starts the loop again with its new size.
    for (;;) {
      DWORD type = 0, size = 0;
      LONG r = RegQueryValueExA(h, value.c_str(), nullptr, &type, nullptr, &size);
      if (r != ERROR_SUCCESS) return fail(valueText(key, value), r);
      std::string data(size, '\0');
      r = RegQueryValueExA(h, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &size);
      if (r == ERROR_MORE_DATA) continue;  // grew meanwhile
      if (r != ERROR_SUCCESS) return fail(valueText(key, value), r);
      // The value may also have shrunk since its size was asked for; without this cut, the zero
      // bytes left at the end would be shown as data.
      data.resize(size);
      out_ << displayData(type, data) << '\n';
      return 0;
    }
  }

  // Deletes a key with everything below it, deepest keys first.
  LONG removeTree(HKEY parent, const std::string& subKey) {
    HKEY h = nullptr;
    LONG r = RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_READ, &h);
    if (r != ERROR_SUCCESS) return r;
    std::vector<std::string> names;
    // All names are collected before the first deletion, since deleting while enumerating would
    // shift the indexes and skip keys.
    r = subKeyNames(h, names);
    // For a\b\c this removes c, then b, then a. It stops at the first failure, and keys deleted
    // until then stay deleted.
    for (size_t i = 0; r == ERROR_SUCCESS && i < names.size(); ++i) r = removeTree(h, names[i]);
    RegCloseKey(h);
    // RegDeleteKeyA refuses a key that still has sub-keys, so it can only come after the loop.
    return r == ERROR_SUCCESS ? RegDeleteKeyA(parent, subKey.c_str()) : r;
  }

  int fail(const std::string& what, LONG code) {
    err_ << "vlmreg: " << what << ": " << reason(code) << '\n';
    return 1;
  }

  static std::string keyText(const KeyPath& key) { return keyPathText(key.root, key.subKey); }
  static std::string valueText(const KeyPath& key, const std::string& value) {
    // The default value is shown as @, as in the text form; other names are quoted.
    return keyText(key) + " value " + (value.empty() ? "@" : "\"" + value + "\"");
  }

  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

int runRegTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Command command(out, err);
  if (args.empty()) return command.usage("");
  const std::string& verb = args[0];
  // Counts the arguments after the command word.
  size_t n = args.size() - 1;
  KeyPath key;
  // Import is left out because its argument is a file name. The check comes before the command
  // word is looked at, so a bad root is reported first even for an unknown command.
  if (n >= 1 && verb != "import" && !parseKeyPath(args[1], key))
    return command.usage("unknown root key in " + args[1]);
  if (verb == "query" && (n == 1 || n == 2)) return command.query(key, n == 2 ? &args[2] : nullptr);
  // The count decides what the arguments mean: two are key and data for the default value, three
  // put a value name in between, and a fourth gives the type.
  if (verb == "set" && n == 2) return command.set(key, "", args[2], "");
  if (verb == "set" && (n == 3 || n == 4)) return command.set(key, args[2], args[3], n == 4 ? args[4] : "");
  if (verb == "delete" && (n == 1 || n == 2)) return command.remove(key, n == 2 ? &args[2] : nullptr);
  if (verb == "export" && n <= 1) return command.exportKeys(n == 1 ? &key : nullptr);
  if (verb == "import" && n == 1) return command.import(args[1]);
  // Asking for help prints the usage without a complaint, still with status 2.
  return command.usage(verb == "help" || verb == "--help" ? "" : "bad command line");
}

}  // namespace vlm::reg
