/*
 * Turns a picture into text in two steps: a tokenizer splits it into literal text and runs of one
 * element letter, then the time or date formatter writes each token in order. The formatters
 * differ in the set of letters they hand to the tokenizer, which is why a letter of the other kind
 * comes out as plain text. Values are not range-checked here; callers must validate the time or
 * date first.
 */
#include "Picture.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "nls/winnls.h"

namespace vlm::nls {

namespace {

// A picture is literal text and elements: runs of one element letter.
struct Token {
  char letter = 0;  // 0 for literal text
  // Length of the run for an element; stays 0 for literal text, which uses `text` instead.
  int count = 0;
  std::string text;
};

// For example, "''hhh''mmm 'open" with the time letters gives a quote, h three times, a quote, m
// three times and the text " open".
std::vector<Token> tokenize(std::string_view picture, std::string_view letters) {
  std::vector<Token> tokens;
  auto literal = [&](std::string_view text) {
    // Neighbouring literal pieces join into one token, whether they were quoted or not.
    if (tokens.empty() || tokens.back().letter) tokens.push_back(Token{});
    tokens.back().text += text;
  };
  size_t i = 0;
  while (i < picture.size()) {
    char c = picture[i];
    if (c == '\'') {
      // Quoted text up to the closing quote (or the end); '' is one quote,
      // inside quotes and out.
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        literal("'");
        i += 2;
        continue;
      }
      // An unclosed quote is no error: the rest of the picture is literal.
      for (++i; i < picture.size(); ++i) {
        if (picture[i] != '\'') {
          literal(picture.substr(i, 1));
        } else if (i + 1 < picture.size() && picture[i + 1] == '\'') {
          literal("'");
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    if (letters.find(c) == std::string_view::npos) {
      literal(picture.substr(i, 1));
      ++i;
      continue;
    }
    size_t end = i;
    while (end < picture.size() && picture[end] == c) ++end;
    tokens.push_back(Token{c, static_cast<int>(end - i), {}});
    i = end;
  }
  return tokens;
}

// Two digits is a minimum, not a limit: 7 becomes "07", while a longer number keeps all its
// digits.
std::string number(int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof(text), digits > 1 ? "%02d" : "%d", value);
  return text;
}

const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

// The name, or its first three letters.
std::string name(const char* full, int count) {
  std::string text = full;
  return count >= 4 ? text : text.substr(0, 3);
}

// Day of the week of a Gregorian date, 0 for Sunday.
int dayOfWeek(int year, int month, int day) {
  // January and February count as months of the year before, so a leap day falls at the end of the
  // counted year. For 4 March 2005: 2005 + 501 - 20 + 5 + 2 + 4 = 2497, and 2497 % 7 is 5, Friday.
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// Dropping the minutes drops the seconds as well.
bool dropped(char letter, DWORD flags) {
  switch (letter) {
    case 'm': return flags & TIME_NOMINUTESORSECONDS;
    case 's': return flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS);
    case 't': return flags & TIME_NOTIMEMARKER;
    default: return false;
  }
}

}  // namespace

std::string formatTime(const std::string& picture, const SYSTEMTIME& time,
                       const TimeMarkers& markers, DWORD flags) {
  std::string out;
  size_t elementEnd = 0;    // where the last element written ends
  bool anyElement = false;  // a dropped first element takes the text after it
  bool skipText = false;
  for (const Token& t : tokenize(picture, "hHmst")) {
    if (!t.letter) {
      if (!skipText) out += t.text;
      continue;
    }
    if (dropped(t.letter, flags)) {
      // Cuts off the separators written since the last element. With "h:mm:ss tt" and
      // TIME_NOSECONDS, "3:07:" shrinks to "3:07", then " PM" follows.
      out.resize(elementEnd);
      // With nothing written yet there is no separator before the element to remove, so the text
      // after it goes instead: "tt h:mm" without its marker gives "3:07", with no leading blank.
      skipText = !anyElement;
      continue;
    }
    skipText = false;
    int count = t.count > 1 ? 2 : 1;
    char letter = t.letter == 'h' && (flags & TIME_FORCE24HOURFORMAT) ? 'H' : t.letter;
    const std::string& marker = time.wHour < 12 ? markers.am : markers.pm;
    switch (letter) {
      // Hours 0 and 12 both show as 12; 15 shows as 3.
      case 'h': out += number(time.wHour % 12 == 0 ? 12 : time.wHour % 12, count); break;
      case 'H': out += number(time.wHour, count); break;
      case 'm': out += number(time.wMinute, count); break;
      case 's': out += number(time.wSecond, count); break;
      case 't': out += count == 1 ? marker.substr(0, 1) : marker; break;
    }
    elementEnd = out.size();
    anyElement = true;
  }
  return out;
}

std::string formatDate(const std::string& picture, const SYSTEMTIME& date) {
  std::string out;
  for (const Token& t : tokenize(picture, "dMyg")) {
    switch (t.letter) {
      case 0: out += t.text; break;
      case 'd':
        // One or two letters give the day's number, three the short name, four or more the full
        // name. The weekday is computed from the date; `wDayOfWeek` is not read.
        out += t.count <= 2 ? number(date.wDay, t.count)
                            : name(kDayNames[dayOfWeek(date.wYear, date.wMonth, date.wDay)],
                                   t.count);
        break;
      case 'M':
        out += t.count <= 2 ? number(date.wMonth, t.count)
                            : name(kMonthNames[date.wMonth - 1], t.count);
        break;
      // 2005 gives 2005 % 100 = 5, so "5" for y and "05" for yy; three or more letters give the
      // whole year.
      case 'y': out += t.count <= 2 ? number(date.wYear % 100, t.count) : number(date.wYear, 1); break;
      case 'g': out += "A.D."; break;
    }
  }
  return out;
}

}  // namespace vlm::nls
