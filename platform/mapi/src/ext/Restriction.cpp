/*
 * Evaluates a restriction tree against one row and compares two rows by sort keys. evaluateAt
 * walks the tree recursively: leaves look up values in the bag and hand them to compare,
 * contentMatches or sizeOf, and the AND, OR and NOT nodes combine the answers. Whether the row
 * matches travels in `meets`, while the HRESULT tells only whether the restriction could be
 * evaluated, so `meets` counts only on success.
 */
#include "Restriction.h"

#include <algorithm>

namespace vlm::mapix {
namespace {

// Limits the recursion, since the tree comes from the caller. The root is at depth 0, so depth 64
// is still evaluated and 65 is refused.
constexpr int kDeepest = 64;

bool relation(ULONG relop, int order) {
  switch (relop) {
    case RELOP_LT: return order < 0;
    case RELOP_LE: return order <= 0;
    // compare gives 2 for values of different types. That is not an order, so it must not pass as
    // greater; of the operators only RELOP_NE holds for it.
    case RELOP_GT: return order > 0 && order != 2;
    case RELOP_GE: return order >= 0 && order != 2;
    case RELOP_EQ: return order == 0;
    case RELOP_NE: return order != 0;
  }
  return false;
}

std::string lowered(std::string text) {
  // Changes ASCII letters only; bytes of other characters stay as they are.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

bool contentMatches(const std::string& value, const std::string& wanted, ULONG fuzzy) {
  bool ignoreCase = (fuzzy & (FL_IGNORECASE | FL_LOOSE)) != 0;
  std::string v = ignoreCase ? lowered(value) : value, w = ignoreCase ? lowered(wanted) : wanted;
  // The low 16 bits hold the match kind and the high bits the flags, so the flags are masked off
  // first.
  switch (fuzzy & 0xFFFF) {
    case FL_SUBSTRING: return v.find(w) != std::string::npos;
    case FL_PREFIX: return v.rfind(w, 0) == 0;
    default: return v == w;
  }
}

HRESULT evaluateAt(const SRestriction& r, const PropBag& row, bool& meets, int depth) {
  meets = false;
  if (depth > kDeepest) return MAPI_E_TOO_COMPLEX;
  switch (r.rt) {
    case RES_AND:
    case RES_OR: {
      const SAndRestriction& list = r.rt == RES_AND ? r.res.resAnd : r.res.resOr;
      if (list.cRes && !list.lpRes) return MAPI_E_TOO_COMPLEX;
      // An empty AND is met and an empty OR is not. The loop does not stop once the answer is
      // known, so a later child that cannot be evaluated still fails the whole restriction.
      meets = r.rt == RES_AND;
      for (ULONG i = 0; i < list.cRes; ++i) {
        bool one = false;
        HRESULT hr = evaluateAt(list.lpRes[i], row, one, depth + 1);
        if (FAILED(hr)) return hr;
        if (r.rt == RES_AND && !one) meets = false;
        if (r.rt == RES_OR && one) meets = true;
      }
      return S_OK;
    }
    case RES_NOT: {
      if (!r.res.resNot.lpRes) return MAPI_E_TOO_COMPLEX;
      HRESULT hr = evaluateAt(*r.res.resNot.lpRes, row, meets, depth + 1);
      // A leaf whose property is absent reports not met with S_OK, so NOT around it is met.
      meets = !meets;
      return hr;
    }
    case RES_COMMENT:
      if (!r.res.resComment.lpRes) return S_OK;
      return evaluateAt(*r.res.resComment.lpRes, row, meets, depth + 1);
    case RES_CONTENT: {
      const SContentRestriction& c = r.res.resContent;
      Prop wanted;
      if (!c.lpProp || !fromSPropValue(*c.lpProp, wanted)) return MAPI_E_TOO_COMPLEX;
      const Prop* value = row.find(c.ulPropTag);
      if (!value) return S_OK;
      if (value->type() & MV_FLAG) {
        meets = std::any_of(value->mvS.begin(), value->mvS.end(),
                            [&](const std::string& s) { return contentMatches(s, wanted.s, c.ulFuzzyLevel); });
      } else {
        meets = contentMatches(value->s, wanted.s, c.ulFuzzyLevel);
      }
      return S_OK;
    }
    case RES_PROPERTY: {
      const SPropertyRestriction& p = r.res.resProperty;
      Prop wanted;
      if (!p.lpProp || !fromSPropValue(*p.lpProp, wanted) || p.relop > RELOP_NE) return MAPI_E_TOO_COMPLEX;
      const Prop* value = row.find(p.ulPropTag);
      // An absent property meets no relation, not even RELOP_NE.
      if (!value) return S_OK;
      meets = relation(p.relop, compare(*value, wanted, true));
      return S_OK;
    }
    case RES_COMPAREPROPS: {
      const SComparePropsRestriction& p = r.res.resCompareProps;
      const Prop* a = row.find(p.ulPropTag1);
      const Prop* b = row.find(p.ulPropTag2);
      if (p.relop > RELOP_NE) return MAPI_E_TOO_COMPLEX;
      meets = a && b && relation(p.relop, compare(*a, *b, true));
      return S_OK;
    }
    case RES_BITMASK: {
      const SBitMaskRestriction& b = r.res.resBitMask;
      const Prop* value = row.find(b.ulPropTag);
      if (!value) return S_OK;
      // Only the low 32 bits are tested. With value 5 and mask 4 `any` is true, so BMR_NEZ is met;
      // with mask 2 it is false and the opposite test is met.
      bool any = (ULONG(value->n) & b.ulMask) != 0;
      meets = b.relBMR == BMR_NEZ ? any : !any;
      return S_OK;
    }
    case RES_SIZE: {
      const SSizeRestriction& s = r.res.resSize;
      const Prop* value = row.find(s.ulPropTag);
      if (!value || s.relop > RELOP_NE) return value ? MAPI_E_TOO_COMPLEX : S_OK;
      ULONG size = sizeOf(*value);
      meets = relation(s.relop, size < s.cb ? -1 : size > s.cb ? 1 : 0);
      return S_OK;
    }
    case RES_EXIST:
      meets = row.has(r.res.resExist.ulPropTag);
      return S_OK;
  }
  return MAPI_E_TOO_COMPLEX;
}

}  // namespace

HRESULT evaluate(const SRestriction& restriction, const PropBag& row, bool& meets) {
  return evaluateAt(restriction, row, meets, 0);
}

int compareRows(const PropBag& a, const PropBag& b, const std::vector<SSortOrder>& order) {
  for (const SSortOrder& key : order) {
    const Prop* x = a.find(key.ulPropTag);
    const Prop* y = b.find(key.ulPropTag);
    int c = 0;
    if (!x || !y) c = !x && !y ? 0 : (!x ? 1 : -1);
    else c = compare(*x, *y, true);
    // Values of different types have no order, so the next key decides. This must come before the
    // sign is turned for a descending key.
    if (c == 2) c = 0;
    // Turned only when both values exist, which keeps missing values last in descending order too.
    if (c && key.ulOrder == TABLE_SORT_DESCEND && x && y) c = -c;
    if (c) return c;
  }
  return 0;
}

}  // namespace vlm::mapix
