// DrawText: text laid out in a rectangle, in lines broken at line ends and,
// with DT_WORDBREAK, between words; tabs, '&' prefixes, alignment and the
// end ellipsis. Everything is measured in device pixels.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Raster.h"
#include "TextDrawing.h"

using namespace vlm::gdi;

namespace {

struct Line {
  std::string text;
  int underline = -1;  // byte offset of the character a '&' marks
  TextRun run;
};

// Takes out the '&' marks: "&&" is one '&', "&x" underlines x.
std::string stripPrefixes(const std::string& s, bool hide, int* underline) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && !hide) *underline = int(out.size());
    }
    out.push_back(s[i]);
  }
  return out;
}

class Layout {
 public:
  Layout(const RealizedFont& font, UINT format, int width, int tabWidth)
      : font_(font), format_(format), width_(width), tabWidth_(tabWidth) {}

  std::vector<Line> lines(const std::string& text) {
    std::vector<Line> out;
    std::vector<std::string> paragraphs;
    if (format_ & DT_SINGLELINE) {
      paragraphs.push_back(text);
    } else {
      size_t start = 0;
      for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    for (const std::string& p : paragraphs) {
      Line whole = measure(p);
      if (!(format_ & DT_WORDBREAK) || (format_ & DT_SINGLELINE)) {
        out.push_back(std::move(whole));
        continue;
      }
      wrap(whole, out);
    }
    if (format_ & DT_END_ELLIPSIS)
      for (Line& l : out) fitWithEllipsis(l);
    return out;
  }

 private:
  Line measure(const std::string& raw) {
    Line l;
    l.text = format_ & DT_NOPREFIX ? raw : stripPrefixes(raw, format_ & DT_HIDEPREFIX, &l.underline);
    l.run = layoutText(font_, l.text);
    retab(l.run);
    return l;
  }

  // A tab reaches the next multiple of the tab width from the line's start.
  void retab(TextRun& run) {
    if (!(format_ & DT_EXPANDTABS) || tabWidth_ <= 0) return;
    int x = 0;
    run.width = 0;
    for (size_t i = 0; i < run.codePoints.size(); ++i) {
      if (run.codePoints[i] == '\t') run.advances[i] = (x / tabWidth_ + 1) * tabWidth_ - x;
      x += run.advances[i];
    }
    run.width = x;
  }

  Line sub(const Line& l, size_t from, size_t to) {
    Line out = measure(std::string());
    out.text = l.text.substr(from, to - from);
    out.underline = l.underline >= int(from) && l.underline < int(to) ? l.underline - int(from) : -1;
    out.run = layoutText(font_, out.text);
    retab(out.run);
    return out;
  }

  // Greedy breaking: words (with the blanks after them) go on the line while
  // they fit; a word wider than the line stands on a line of its own.
  void wrap(const Line& l, std::vector<Line>& out) {
    const TextRun& r = l.run;
    size_t n = r.codePoints.size();
    size_t lineStart = 0, i = 0;
    int lineWidth = 0;
    while (i < n) {
      size_t wordEnd = i;
      int wordWidth = 0;
      while (wordEnd < n && r.codePoints[wordEnd] != ' ' && r.codePoints[wordEnd] != '\t') wordWidth += r.advances[wordEnd++];
      size_t blankEnd = wordEnd;
      int blankWidth = 0;
      while (blankEnd < n && (r.codePoints[blankEnd] == ' ' || r.codePoints[blankEnd] == '\t'))
        blankWidth += r.advances[blankEnd++];
      if (i > lineStart && lineWidth + wordWidth > width_) {
        out.push_back(trimmed(l, lineStart, i));
        lineStart = i, lineWidth = 0;
      }
      lineWidth += wordWidth + blankWidth;
      i = blankEnd;
    }
    out.push_back(trimmed(l, lineStart, n));
  }

  // The characters [from, to) of a line without the blanks at its end.
  Line trimmed(const Line& l, size_t from, size_t to) {
    while (to > from && (l.run.codePoints[to - 1] == ' ' || l.run.codePoints[to - 1] == '\t')) --to;
    size_t byteFrom = from < l.run.offsets.size() ? l.run.offsets[from] : l.text.size();
    size_t byteTo = to < l.run.offsets.size() ? l.run.offsets[to] : l.text.size();
    return sub(l, byteFrom, byteTo);
  }

  void fitWithEllipsis(Line& l) {
    if (l.run.width <= width_) return;
    size_t keep = l.run.codePoints.size();
    int ellipsis = 3 * font_.advance('.');
    int w = l.run.width;
    while (keep > 0 && w + ellipsis > width_) w -= l.run.advances[--keep];
    size_t bytes = keep < l.run.offsets.size() ? l.run.offsets[keep] : l.text.size();
    Line cut = sub(l, 0, bytes);
    cut.text += "...";
    cut.run = layoutText(font_, cut.text);
    retab(cut.run);
    l = std::move(cut);
  }

  const RealizedFont& font_;
  UINT format_;
  int width_;
  int tabWidth_;
};

}  // namespace

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  auto dc = dcOf(hdc);
  if (!dc || !lprc || (!lpchText && cchText != 0)) return 0;
  std::string text(lpchText ? lpchText : "", cchText < 0 ? std::strlen(lpchText) : size_t(cchText));
  const Mapping& m = dc->state.map;
  auto font = selectedFont(*dc);
  RECT box = m.rectToDevice(*lprc);
  int tabStops = format & DT_TABSTOP ? (format >> 8) & 0xFF : 8;
  Layout layout(*font, format, box.right - box.left, tabStops * font->aveWidth);
  std::vector<Line> lines = layout.lines(text);
  int lineHeight = font->height + (format & DT_EXTERNALLEADING ? font->externalLeading : 0);
  int textHeight = lineHeight * int(lines.size());
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.run.width);

  bool single = format & DT_SINGLELINE;
  LONG top = box.top;
  if (single && (format & DT_VCENTER)) top = box.top + (box.bottom - box.top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = box.bottom - lineHeight;
  int answer = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? int(top - box.top) + textHeight : textHeight;

  if (format & DT_CALCRECT) {
    // The rectangle takes the text's size: the widest line across, every
    // line down (down the screen, whichever way the y axis points), from
    // the same top-left corner.
    POINT corner = m.toDevice({lprc->left, lprc->top});
    POINT far = m.toLogical({corner.x + widest, corner.y + textHeight});
    lprc->right = far.x;
    lprc->bottom = far.y;
    return m.heightToLogical(answer);
  }

  Drawing d(*dc);
  const RECT* clip = format & DT_NOCLIP ? nullptr : &box;
  LONG y = top;
  for (const Line& l : lines) {
    LONG x = box.left;
    if (format & DT_CENTER) x = box.left + (box.right - box.left - l.run.width) / 2;
    else if (format & DT_RIGHT) x = box.right - l.run.width;
    if (dc->state.bkMode == OPAQUE && l.run.width > 0) {
      Rgn cell(RECT{x, y, x + l.run.width, y + font->height});
      if (clip) cell.intersect(Rgn(*clip));
      fillRegion(d.canvas(), cell, pixelOf(dc->state.bkColor), R2_COPYPEN);
    }
    drawRun(d, *font, l.run, x, y + font->ascent, clip);
    if (l.underline >= 0) {
      // The marked character's advance, one line under the baseline.
      LONG ux = x;
      for (size_t i = 0; i < l.run.offsets.size(); ++i) {
        if (l.run.offsets[i] == size_t(l.underline)) {
          Rgn mark(RECT{ux, y + font->ascent + font->underlinePosition, ux + l.run.advances[i],
                        y + font->ascent + font->underlinePosition + font->lineThickness});
          if (clip) mark.intersect(Rgn(*clip));
          fillRegion(d.canvas(), mark, pixelOf(dc->state.textColor), R2_COPYPEN);
          break;
        }
        ux += l.run.advances[i];
      }
    }
    y += lineHeight;
  }
  return m.heightToLogical(answer);
}
