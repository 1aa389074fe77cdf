// The properties of one object, at most one value per property id, in the
// order they were first set.
#pragma once

#include <vector>

#include "Prop.h"

namespace vlm::mapix {

class PropBag {
 public:
  PropBag() = default;
  PropBag(std::initializer_list<Prop> props) {
    for (const Prop& p : props) set(p);
  }

  // The value of an asked tag (PT_UNSPECIFIED takes any type); null when
  // there is none or it is an error value.
  const Prop* find(ULONG tag) const;
  Prop* find(ULONG tag);
  bool has(ULONG tag) const { return find(tag) != nullptr; }
  std::string text(ULONG tag, const std::string& fallback = "") const;
  LONGLONG number(ULONG tag, LONGLONG fallback = 0) const;
  // Sets a value, replacing any of the same id.
  void set(const Prop& prop);
  void setText(ULONG tag, const std::string& value) { set(Prop::text(tag, value)); }
  void setNumber(ULONG tag, LONGLONG value) { set(Prop::number(tag, value)); }
  void erase(ULONG tag);
  // Every value of `other`, replacing these of the same ids.
  void merge(const PropBag& other);

  // The values a tag array asks for, in its order, with error values for
  // those that are missing; every value when `tags` is null. `missing`
  // tells whether one was missing.
  std::vector<Prop> select(const SPropTagArray* tags, bool* missing = nullptr) const;
  std::vector<Prop> select(const std::vector<ULONG>& tags, bool* missing = nullptr) const;

  const std::vector<Prop>& all() const { return props_; }
  bool empty() const { return props_.empty(); }

 private:
  std::vector<Prop> props_;
};

// The values of a caller's array (those this library keeps).
PropBag bagOf(const SPropValue* values, ULONG count);

}  // namespace vlm::mapix
