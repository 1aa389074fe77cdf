/*
 * Keeps property values in one flat vector that is searched from the front. Lookups go by tag
 * through tagMatches, while set and erase go by id alone, so storing a value of another type under
 * the same id replaces the old one. bagOf turns a caller's array into a bag, and select turns a
 * bag back into an ordered list of values.
 */
#include "PropBag.h"

namespace vlm::mapix {

const Prop* PropBag::find(ULONG tag) const {
  for (const Prop& p : props_)
    if (tagMatches(tag, p.tag)) return p.isError() ? nullptr : &p;
  return nullptr;
}

Prop* PropBag::find(ULONG tag) {
  return const_cast<Prop*>(static_cast<const PropBag*>(this)->find(tag));
}

std::string PropBag::text(ULONG tag, const std::string& fallback) const {
  const Prop* p = find(tag);
  return p ? p->s : fallback;
}

LONGLONG PropBag::number(ULONG tag, LONGLONG fallback) const {
  const Prop* p = find(tag);
  return p ? p->n : fallback;
}

void PropBag::set(const Prop& prop) {
  for (Prop& p : props_)
    if (p.id() == prop.id()) {
      // Overwriting in place keeps the value's position in the order; its tag, and so its type,
      // may change.
      p = prop;
      return;
    }
  props_.push_back(prop);
}

void PropBag::erase(ULONG tag) {
  std::erase_if(props_, [&](const Prop& p) { return p.id() == PROP_ID(tag); });
}

void PropBag::merge(const PropBag& other) {
  for (const Prop& p : other.props_) set(p);
}

std::vector<Prop> PropBag::select(const std::vector<ULONG>& tags, bool* missing) const {
  std::vector<Prop> out;
  if (missing) *missing = false;
  for (ULONG tag : tags) {
    const Prop* p = find(tag);
    if (p) {
      out.push_back(*p);
      continue;
    }
    // The error entry keeps the result as long as `tags`, so entry i always answers tag i.
    out.push_back(Prop::error(tag, MAPI_E_NOT_FOUND));
    if (missing) *missing = true;
  }
  return out;
}

std::vector<Prop> PropBag::select(const SPropTagArray* tags, bool* missing) const {
  if (!tags) {
    if (missing) *missing = false;
    std::vector<Prop> out;
    for (const Prop& p : props_)
      if (!p.isError()) out.push_back(p);
    return out;
  }
  return select(tagsOf(tags), missing);
}

PropBag bagOf(const SPropValue* values, ULONG count) {
  PropBag bag;
  for (ULONG i = 0; values && i < count; ++i) {
    Prop p;
    // Null and error entries are dropped, and of two entries with the same id the later one wins.
    if (fromSPropValue(values[i], p) && p.type() != PT_NULL && !p.isError()) bag.set(p);
  }
  return bag;
}

}  // namespace vlm::mapix
