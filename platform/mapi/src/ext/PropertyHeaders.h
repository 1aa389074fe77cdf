// The text of an X-Velmora-Property header of a message or attachment
// (postoffice/mailmessage.h): one property that MIME has no place for.
//
//   <property> <type> <value>
//
// <property> is the id in four hex digits, or a named property's text form
// (NamedProps::keyOf), so the header means the same in every mailbox;
// <type> is the property type in four hex digits; <value> is a number in
// decimal (integers, booleans, times as FILETIME ticks, errors), a floating
// number, or the bytes of a text, binary value or GUID in base64; the items
// of a multi-valued property are separated by ','. An empty value is "-".
#pragma once

#include <optional>
#include <string>

#include "NamedProps.h"
#include "Prop.h"

namespace vlm::mapix {

// The header text of a value; none for a named id the store does not know
// or a type that is not kept.
// Without a map, named properties have no header.
std::optional<std::string> propertyHeader(const Prop& prop, const NamedProps* names);
// The value of a header text, its named id made in the store; none for a
// text that is not of this form.
std::optional<Prop> propertyOfHeader(const std::string& text, const NamedProps* names);

}  // namespace vlm::mapix
