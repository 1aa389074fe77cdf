// The named properties of a mailbox: a property set and a name (or a
// number) mapped to a property id from 0x8000 up, kept in the mailbox so
// that every program that asks for a name on this store gets one id:
//
//   # Velmora named properties: id<TAB>property set:kind:name
//   8000<TAB>{541C2A80-DE6C-11CF-B83A-00A024329DF9}:S:PR_KV_WORKFLOW_ID
//   8001<TAB>{00020329-0000-0000-C000-000000000046}:I:33
//
// The kind is S for a name, I for a number. A name is UTF-8 with '%',
// blanks and control characters written as '%' and two hex digits; the
// same text names the property in a message's headers. Ids are added under
// the file's lock.
#pragma once

#include <optional>
#include <string>

#include "mapi/mapidefs.h"

namespace vlm::mapix {

struct PropName {
  GUID set{};
  bool isString = true;
  std::string name;  // UTF-8, for a string name
  LONG number = 0;   // for a numbered one
};

class NamedProps {
 public:
  explicit NamedProps(std::string mailboxDirectory) : path_(std::move(mailboxDirectory) + "/namedproperties") {}
  // The id of a name; 0 when it has none and `create` is false, or when no
  // id could be given.
  ULONG idOf(const PropName& name, bool create) const;
  std::optional<PropName> nameOf(ULONG id) const;

  // A name's text form, and back.
  static std::string keyOf(const PropName& name);
  static std::optional<PropName> nameOfKey(const std::string& key);

 private:
  std::string path_;
};

}  // namespace vlm::mapix
