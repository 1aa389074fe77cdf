// The text of an edit control and what is done to it: positions are byte
// offsets; a multi-line text breaks its lines at "\r\n", and where it wraps
// its words also where a line would pass the edit's width. No window here:
// the control (Edit.cpp) draws, scrolls and tells its parent.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vlm::user {

class EditText {
 public:
  explicit EditText(bool multiLine) : multiLine_(multiLine) {}

  const std::string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  size_t anchor() const { return anchor_; }
  size_t caret() const { return caret_; }
  size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::string selected() const { return text_.substr(selStart(), selEnd() - selStart()); }

  // The whole text, the selection at its start.
  void assign(std::string text);
  // EM_SETSEL: -1 as the start removes the selection; an end below zero or
  // past the text is the end of the text; the caret stands at `end`.
  void select(long start, long end);
  // Moves the caret, extending the selection from the anchor or not.
  void moveTo(size_t pos, bool extend);
  // Puts `insert` in place of the selection, cut to what `limit` leaves
  // room for (line breaks fitted to the kind of edit first). Answers
  // whether it was all put in.
  bool replaceSelection(std::string insert, size_t limit);

  // Steps over a whole "\r\n".
  size_t next(size_t pos) const;
  size_t previous(size_t pos) const;
  size_t wordStart(size_t pos) const;
  size_t wordEnd(size_t pos) const;

  // Word wrap of a multi-line text: a line wider than `room` pixels (as
  // `width` measures a run of text) breaks after the last blank that fits,
  // the blanks staying at the end of the line, or inside a word wider than
  // the room. A room of 0 or less wraps nothing.
  using Width = std::function<int(const char* text, size_t length)>;
  void wrapAt(int room, Width width);

  // Lines (one for a single-line edit).
  size_t lineCount() const { return starts().size(); }
  size_t lineOf(size_t pos) const;
  size_t lineStart(size_t line) const;
  size_t lineEnd(size_t line) const;  // before its line break, if it has one

  // The one-step undo: the text and selection before the last change.
  bool canUndo() const { return canUndo_; }
  void undo();
  void forgetUndo() { canUndo_ = false; }

 private:
  const std::vector<size_t>& starts() const;
  void wrapLine(size_t from, size_t end, std::vector<size_t>& out) const;
  void changed() { startsKnown_ = false; }
  void remember();
  bool multiLine_;
  std::string text_;
  int room_ = 0;
  Width width_;
  mutable std::vector<size_t> starts_;  // the lines' starts, worked out when asked
  mutable bool startsKnown_ = false;
  size_t anchor_ = 0, caret_ = 0;
  bool canUndo_ = false;
  std::string undoText_;
  size_t undoAnchor_ = 0, undoCaret_ = 0;
};

}  // namespace vlm::user
