/*
 * Holds an edit control's text with its caret, anchor and one undo step, and works out where its
 * lines start. An insertion goes through replaceSelection, which fits the line breaks, cuts to the
 * limit, saves the undo state and then replaces. Whatever alters the text or the wrapping calls
 * changed(), and the next line query rebuilds the starts through starts() and wrapLine. A caller
 * must therefore not keep line numbers across an edit.
 */
#include "controls/EditText.h"

#include <algorithm>
#include <cctype>

namespace vlm::user {

namespace {

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) || c == '_'; }

// Line breaks of any kind become "\r\n" in a multi-line edit; a single-line
// edit keeps what comes before the first.
std::string fitBreaks(const std::string& s, bool multiLine) {
  // find answers npos, the largest size_t, for a break that is absent, so without any break the
  // whole string is kept.
  if (!multiLine) return s.substr(0, std::min(s.find('\r'), s.find('\n')));
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += "\r\n";
      // A "\r\n" pair counts as one break: "a\r\nb\n" becomes "a\r\nb\r\n", with no empty line
      // added.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

void EditText::assign(std::string text) {
  text_ = std::move(text);
  changed();
  anchor_ = caret_ = 0;
  canUndo_ = false;
}

void EditText::select(long start, long end) {
  long n = static_cast<long>(text_.size());
  if (start == -1) {
    anchor_ = caret_;
    return;
  }
  auto clamp = [n](long v) { return static_cast<size_t>(v < 0 || v > n ? n : v); };
  anchor_ = clamp(start);
  caret_ = clamp(end);
}

void EditText::moveTo(size_t pos, bool extend) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
}

bool EditText::replaceSelection(std::string insert, size_t limit) {
  insert = fitBreaks(insert, multiLine_);
  size_t kept = text_.size() - (selEnd() - selStart());
  // With 10 bytes, 4 of them selected, and a limit of 8, kept is 6 and room is 2. A limit below
  // kept gives 0, where the unsigned subtraction would wrap round.
  size_t room = limit > kept ? limit - kept : 0;
  bool all = insert.size() <= room;
  if (!all) {
    insert.resize(room);
    // A line break is never cut in half.
    if (!insert.empty() && insert.back() == '\r') insert.pop_back();
  }
  // Nothing would change, so the earlier undo step is kept.
  if (insert.empty() && !hasSelection()) return all;
  remember();
  size_t at = selStart();
  text_.replace(at, selEnd() - at, insert);
  changed();
  anchor_ = caret_ = at + insert.size();
  return all;
}

void EditText::remember() {
  canUndo_ = true;
  undoText_ = text_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
}

void EditText::undo() {
  if (!canUndo_) return;
  // Swapping rather than copying makes a second undo bring the undone change back.
  std::swap(text_, undoText_);
  changed();
  std::swap(anchor_, undoAnchor_);
  std::swap(caret_, undoCaret_);
  anchor_ = std::min(anchor_, text_.size());
  caret_ = std::min(caret_, text_.size());
}

size_t EditText::next(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  if (text_.compare(pos, 2, "\r\n") == 0) return pos + 2;
  return pos + 1;
}

size_t EditText::previous(size_t pos) const {
  if (pos == 0) return 0;
  if (pos >= 2 && text_.compare(pos - 2, 2, "\r\n") == 0) return pos - 2;
  return pos - 1;
}

size_t EditText::wordStart(size_t pos) const {
  while (pos > 0 && !wordChar(text_[pos - 1])) --pos;
  while (pos > 0 && wordChar(text_[pos - 1])) --pos;
  return pos;
}

size_t EditText::wordEnd(size_t pos) const {
  while (pos < text_.size() && wordChar(text_[pos])) ++pos;
  while (pos < text_.size() && !wordChar(text_[pos]) && text_[pos] != '\r') ++pos;
  return pos;
}

void EditText::wrapAt(int room, Width width) {
  room_ = width ? room : 0;
  width_ = std::move(width);
  changed();
}

const std::vector<size_t>& EditText::starts() const {
  if (startsKnown_) return starts_;
  starts_.assign(1, 0);
  if (multiLine_) {
    size_t from = 0;
    for (size_t i = text_.find("\r\n"); ; i = text_.find("\r\n", i + 2)) {
      size_t end = i == std::string::npos ? text_.size() : i;
      if (room_ > 0) wrapLine(from, end, starts_);
      if (i == std::string::npos) break;
      from = i + 2;
      starts_.push_back(from);
    }
  }
  startsKnown_ = true;
  return starts_;
}

// The soft breaks of the line [from, end): the most of it that fits the
// room, back to the start of the word that does not fit.
void EditText::wrapLine(size_t from, size_t end, std::vector<size_t>& out) const {
  auto fits = [&](size_t a, size_t b) { return width_(text_.data() + a, b - a) <= room_; };
  while (from < end && !fits(from, end)) {
    // The longest run from `from` that fits (widths grow with the run).
    size_t lo = from, hi = end;
    // lo stays a length that fits (or is `from` itself) and hi one that does not, until they are
    // neighbours.
    while (hi - lo > 1) {
      size_t mid = lo + (hi - lo) / 2;
      (fits(from, mid) ? lo : hi) = mid;
    }
    size_t at = lo;
    if (text_[at] == ' ') {
      // Blanks past the room hang at the end of the line.
      while (at < end && text_[at] == ' ') ++at;
    } else {
      while (at > from && text_[at - 1] != ' ') --at;
      if (at == from) at = std::max(lo, from + 1);  // a word wider than the room
    }
    if (at >= end) return;
    out.push_back(at);
    from = at;
  }
}

size_t EditText::lineOf(size_t pos) const {
  const auto& s = starts();
  return static_cast<size_t>(std::upper_bound(s.begin(), s.end(), pos) - s.begin()) - 1;
}

size_t EditText::lineStart(size_t line) const {
  const auto& s = starts();
  return line < s.size() ? s[line] : text_.size();
}

size_t EditText::lineEnd(size_t line) const {
  const auto& s = starts();
  if (line + 1 >= s.size()) return text_.size();
  size_t next = s[line + 1];
  // A hard break leaves "\r\n" before the next start and is left out; after a soft break the line
  // ends right where the next begins.
  return next >= 2 && text_.compare(next - 2, 2, "\r\n") == 0 ? next - 2 : next;
}

}  // namespace vlm::user
