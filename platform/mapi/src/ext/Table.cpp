/*
 * Holds a snapshot of rows and moves a cursor over a view of them. The rows keep their places: the
 * view is a list of row indices that a restriction filters and a sort reorders, and the cursor and
 * the bookmarks are positions in that view. Restrict builds the view anew from all rows and
 * applies the stored sort order again, so restriction and sort order may be set in either order.
 * The chosen columns come into play when QueryRows turns the rows at the cursor into property
 * arrays.
 */
#include "Table.h"

#include <algorithm>
#include <map>

#include "../MapiBlock.h"
#include "MapiErrors.h"
#include "Restriction.h"
#include "ole/unknownimpl.h"

namespace vlm::mapix {
namespace {

class Table : public ole::UnknownImpl<IMAPITable> {
 public:
  Table(std::vector<PropBag> rows, std::vector<ULONG> columns) : rows_(std::move(rows)), columns_(std::move(columns)) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      // The row's index, as raw bytes, is the default instance key and, as a number, the default
      // row id. Both are set before any sort, so they stay with the row however the view changes.
      std::string key(reinterpret_cast<const char*>(&i), sizeof i);
      if (!rows_[i].has(PR_INSTANCE_KEY)) rows_[i].set(Prop::binary(PR_INSTANCE_KEY, key));
      if (!rows_[i].has(PR_ROWID)) rows_[i].setNumber(PR_ROWID, LONGLONG(i));
      view_.push_back(i);
    }
  }

  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT hr, ULONG, LPMAPIERROR* error) override {
    return errorRecord(hr, error);
  }
  HRESULT STDMETHODCALLTYPE Advise(ULONG, LPMAPIADVISESINK, ULONG*) override { return MAPI_E_NO_SUPPORT; }
  HRESULT STDMETHODCALLTYPE Unadvise(ULONG) override { return MAPI_E_NO_SUPPORT; }
  HRESULT STDMETHODCALLTYPE GetStatus(ULONG* status, ULONG* type) override {
    if (!status || !type) return MAPI_E_INVALID_PARAMETER;
    *status = TBLSTAT_COMPLETE;
    *type = TBLTYPE_SNAPSHOT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColumns(LPSPropTagArray tags, ULONG) override {
    if (!tags) return MAPI_E_INVALID_PARAMETER;
    columns_ = tagsOf(tags);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryColumns(ULONG flags, LPSPropTagArray* tags) override {
    if (!tags) return MAPI_E_INVALID_PARAMETER;
    // Without the flag the answer is the current columns. With it, each property id found in the
    // rows is given once, typed as in the first row that has it: rows with A, B and B, C give A,
    // B, C.
    if (!(flags & TBL_ALL_COLUMNS)) return tagArray(columns_, tags);
    std::vector<ULONG> all;
    for (const PropBag& row : rows_)
      for (const Prop& p : row.all())
        if (std::none_of(all.begin(), all.end(), [&](ULONG t) { return PROP_ID(t) == p.id(); }))
          all.push_back(p.tag);
    return tagArray(all, tags);
  }
  HRESULT STDMETHODCALLTYPE GetRowCount(ULONG, ULONG* count) override {
    if (!count) return MAPI_E_INVALID_PARAMETER;
    *count = ULONG(view_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SeekRow(BOOKMARK origin, LONG count, LONG* sought) override {
    LONGLONG from = 0;
    HRESULT hr = positionOf(origin, from);
    if (FAILED(hr)) return hr;
    // The target is held inside the view and `sought` tells the real move: from row 2 a count of
    // -5 lands on row 0 and reports -2.
    LONGLONG to = std::clamp<LONGLONG>(from + count, 0, LONGLONG(view_.size()));
    if (sought) *sought = LONG(to - from);
    position_ = size_t(to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SeekRowApprox(ULONG numerator, ULONG denominator) override {
    if (!denominator) return MAPI_E_INVALID_PARAMETER;
    // Multiplied in 64 bits and rounded down, so 1/3 of 10 rows is row 3; a fraction above one
    // lands behind the last row.
    position_ = std::min(view_.size(), size_t(ULONGLONG(view_.size()) * numerator / denominator));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryPosition(ULONG* row, ULONG* numerator, ULONG* denominator) override {
    // An empty view answers 0 of 1, which keeps the denominator fit to be passed back to
    // SeekRowApprox.
    if (!row || !numerator || !denominator) return MAPI_E_INVALID_PARAMETER;
    *row = ULONG(position_);
    *numerator = ULONG(position_);
    *denominator = ULONG(std::max<size_t>(1, view_.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindRow(LPSRestriction restriction, BOOKMARK origin, ULONG flags) override {
    if (!restriction) return MAPI_E_INVALID_PARAMETER;
    LONGLONG from = 0;
    HRESULT hr = positionOf(origin, from);
    if (FAILED(hr)) return hr;
    bool backward = (flags & DIR_BACKWARD) != 0;
    // Forwards the origin row is tried too, backwards the search starts one before it, so that
    // from the end it begins with the last row. The cursor stays on a match; to find the next one
    // forwards, a caller moves past it first.
    for (LONGLONG i = backward ? from - 1 : from; i >= 0 && i < LONGLONG(view_.size()); i += backward ? -1 : 1) {
      bool meets = false;
      hr = evaluate(*restriction, rows_[view_[size_t(i)]], meets);
      if (FAILED(hr)) return hr;
      if (meets) {
        position_ = size_t(i);
        return S_OK;
      }
    }
    return MAPI_E_NOT_FOUND;
  }
  HRESULT STDMETHODCALLTYPE Restrict(LPSRestriction restriction, ULONG) override {
    // Collected apart from the view, so a restriction that fails to evaluate leaves view, cursor
    // and bookmarks as they were. A null restriction keeps every row.
    std::vector<size_t> kept;
    for (size_t i = 0; i < rows_.size(); ++i) {
      bool meets = true;
      if (restriction) {
        HRESULT hr = evaluate(*restriction, rows_[i], meets);
        if (FAILED(hr)) return hr;
      }
      if (meets) kept.push_back(i);
    }
    view_ = kept;
    sortView();
    position_ = 0;
    // Bookmarks are positions in the old view and would now name other rows.
    bookmarks_.clear();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateBookmark(BOOKMARK* bookmark) override {
    if (!bookmark) return MAPI_E_INVALID_PARAMETER;
    *bookmark = nextBookmark_++;
    bookmarks_[*bookmark] = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FreeBookmark(BOOKMARK bookmark) override {
    return bookmarks_.erase(bookmark) ? S_OK : MAPI_E_INVALID_BOOKMARK;
  }
  HRESULT STDMETHODCALLTYPE SortTable(LPSSortOrderSet criteria, ULONG) override {
    if (!criteria) return MAPI_E_INVALID_PARAMETER;
    // Grouped sorting is refused before the stored order is touched.
    if (criteria->cCategories) return MAPI_E_TOO_COMPLEX;
    order_.assign(criteria->aSort, criteria->aSort + criteria->cSorts);
    sortView();
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QuerySortOrder(LPSSortOrderSet* criteria) override {
    if (!criteria) return MAPI_E_INVALID_PARAMETER;
    auto* set = static_cast<LPSSortOrderSet>(allocateBlock(CbNewSSortOrderSet(order_.size())));
    if (!set) return MAPI_E_NOT_ENOUGH_MEMORY;
    set->cSorts = ULONG(order_.size());
    std::copy(order_.begin(), order_.end(), set->aSort);
    *criteria = set;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryRows(LONG count, ULONG flags, LPSRowSet* out) override {
    if (!out) return MAPI_E_INVALID_PARAMETER;
    *out = nullptr;
    // A negative count takes the rows before the cursor, still in view order: at position 5, -3
    // gives rows 2, 3 and 4 and leaves the cursor on 2. Widening before the minus keeps the
    // smallest LONG from overflowing.
    size_t first = position_, last = position_;
    if (count >= 0) last = std::min(view_.size(), position_ + size_t(count));
    else first = position_ > size_t(-LONGLONG(count)) ? position_ - size_t(-LONGLONG(count)) : 0;
    size_t n = last - first;
    auto* rows = static_cast<LPSRowSet>(allocateBlock(CbNewSRowSet(n ? n : 1)));
    if (!rows) return MAPI_E_NOT_ENOUGH_MEMORY;
    for (size_t i = 0; i < n; ++i) {
      SRow& row = rows->aRow[i];
      HRESULT hr = propArray(rows_[view_[first + i]].select(columns_), &row.cValues, &row.lpProps);
      if (FAILED(hr)) {
        // Each row's values are a block of their own, so the rows already filled are freed before
        // the set that points to them.
        for (size_t k = 0; k < i; ++k) freeBlock(rows->aRow[k].lpProps);
        freeBlock(rows);
        return hr;
      }
      rows->cRows = ULONG(i + 1);
    }
    // Moved only once every row is built, so a failed query can be repeated from the same place.
    if (!(flags & TBL_NOADVANCE)) position_ = count >= 0 ? last : first;
    *out = rows;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Abort() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE WaitForCompletion(ULONG, ULONG, ULONG* status) override {
    if (status) *status = TBLSTAT_COMPLETE;
    return S_OK;
  }

 protected:
  bool answers(REFIID riid) const override { return IsEqualGUID(riid, IID_IMAPITable); }

 private:
  HRESULT positionOf(BOOKMARK origin, LONGLONG& at) const {
    if (origin == BOOKMARK_BEGINNING) at = 0;
    else if (origin == BOOKMARK_CURRENT) at = LONGLONG(position_);
    else if (origin == BOOKMARK_END) at = LONGLONG(view_.size());
    else {
      auto it = bookmarks_.find(origin);
      if (it == bookmarks_.end()) return MAPI_E_INVALID_BOOKMARK;
      at = LONGLONG(std::min(it->second, view_.size()));
    }
    return S_OK;
  }
  void sortView() {
    if (order_.empty()) return;
    // Stable, so rows that compare equal keep their order in the view: sorting by date and then by
    // name leaves equal names in date order.
    std::stable_sort(view_.begin(), view_.end(),
                     [&](size_t a, size_t b) { return compareRows(rows_[a], rows_[b], order_) < 0; });
  }

  std::vector<PropBag> rows_;
  std::vector<ULONG> columns_;
  std::vector<size_t> view_;
  std::vector<SSortOrder> order_;
  // Runs from 0 to the view's size, which means behind the last row.
  size_t position_ = 0;
  std::map<BOOKMARK, size_t> bookmarks_;
  // 0, 1 and 2 are BOOKMARK_BEGINNING, BOOKMARK_CURRENT and BOOKMARK_END.
  BOOKMARK nextBookmark_ = 3;
};

}  // namespace

IMAPITable* newTable(std::vector<PropBag> rows, std::vector<ULONG> columns) {
  return new Table(std::move(rows), std::move(columns));
}

}  // namespace vlm::mapix
