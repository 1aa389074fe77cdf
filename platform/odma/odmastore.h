// The document store behind odma32.dll: a small document-management system
// that keeps its documents in a directory. Which DMS a desktop uses, and
// each DMS's store and behaviour, are settings in the desktop's registry,
// below HKEY_CURRENT_USER:
//
//   Software\ODMA32              value "DMS": the user's default DMS id (no
//                                value: no DMS is registered)
//   Software\ODMA32\<DMS id>     the DMS of that id:
//     "Store"        Windows path of the store's directory (it must exist)
//     "SelectDoc"    what the user picks in the selection dialog: a document
//                    id, "app" (the application's own file dialog) or
//                    "cancel" (also when missing)
//     "NewDoc"       "cancel": the user cancels the new-document dialog
//     "SaveAs"       "cancel": the user cancels the save-as dialog
//     "Interactive"  "silent": an open that may not ask the user needs the
//                    user; "always": every open does
//     "NewIdOnSave"  "1": each save keeps the old version and answers a new id
//
// The store's directory holds docs\<n>.dat (a document's content) and
// docs\<n>.ini (its name, author, format and state), the working copies the
// DMS hands out (work\<n>\ and view\<n>\), and journal.txt, one line per call
// made to the DMS ("OpenDoc 0x11 ::ODMA\TollanDM\3 -> 7").
#pragma once

#include <string>
#include <vector>

namespace vlm::odma {

constexpr const char* SETTINGS_KEY = "Software\\ODMA32";

struct StoreSettings {
  std::string dmsId;
  std::string store;
  std::string selectDoc;
  std::string newDoc;
  std::string saveAs;
  std::string interactive;
  bool newIdOnSave = false;
};

// The user's default DMS id; "" when none is registered.
std::string defaultDms();
// Registers (or, with "", removes) the default DMS id.
bool setDefaultDms(const std::string& dmsId);
// The settings of one DMS; false when the DMS is not known.
bool readStoreSettings(const std::string& dmsId, StoreSettings& settings);
// Writes every setting of settings.dmsId.
bool writeStoreSettings(const StoreSettings& settings);

// The journal of a store (its Windows path), oldest line first.
std::vector<std::string> readJournal(const std::string& store);
// Appends one line to the journal.
void appendJournal(const std::string& store, const std::string& line);

}  // namespace vlm::odma
