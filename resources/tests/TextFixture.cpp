/*
 * Reads the expected strings from fixture files and compares them with what a loaded module really
 * holds. Each fixture line is an id, a blank and a quoted text; empty lines and those starting
 * with "#" are skipped. Both sides become maps keyed by id, so the comparison needs no order.
 * Problems are reported as non-fatal test failures, and the work goes on to show the rest.
 */
#include "TextFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "resources/winresrc.h"
#include "testsupport/tempdesktop.h"

namespace postres_test {

namespace {

// `"text"` with \n, \\ and \" escapes; false when the line is malformed.
bool unquote(const std::string& quoted, std::string& text) {
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  text.clear();
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    if (c == '"') return false;
    if (c != '\\') {
      text += c;
      continue;
    }
    // The escaped character must come before the closing quote: in "a\" the backslash would take
    // that quote, so the line is refused.
    if (++i + 1 >= quoted.size()) return false;
    switch (quoted[i]) {
      case 'n': text += '\n'; break;
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

Texts readFixture(const std::string& name) {
  std::string path = vlm::test::sourcePath(POSTRES_TEST_DATA "/") + name;
  std::ifstream in(path);
  // Not an ASSERT, which cannot be used in a function that returns a value; an unreadable file
  // yields a failure and an empty map.
  EXPECT_TRUE(in) << "cannot read " << path;
  Texts texts;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    size_t blank = line.find(' ');
    std::string text;
    UINT id = 0;
    bool ok = blank != std::string::npos && unquote(line.substr(blank + 1), text);
    if (ok) {
      try {
        id = static_cast<UINT>(std::stoul(line.substr(0, blank)));
      } catch (const std::exception&) {
        ok = false;
      }
    }
    EXPECT_TRUE(ok) << path << ":" << number << ": malformed line";
    // A malformed line is never stored, and a repeated id keeps its first text.
    EXPECT_TRUE(!ok || texts.emplace(id, text).second) << path << ":" << number << ": id " << id
                                                       << " twice";
  }
  return texts;
}

bool inCatalogueRange(UINT id) {
  static const std::pair<UINT, UINT> ranges[] = {{8001, 8025},   {8501, 8520},   {8901, 8901},
                                                 {10001, 10059}, {10400, 10403}, {18500, 18552},
                                                 {18601, 18605}};
  for (auto [first, last] : ranges)
    if (id >= first && id <= last) return true;
  return false;
}

Texts allTexts(HMODULE module) {
  Texts texts;
  char buffer[4096];
  // The counter is wider than 16 bits, otherwise it would wrap after 0xFFFF and never end.
  for (UINT id = 0; id <= 0xFFFF; ++id) {
    int n = LoadStringA(module, id, buffer, sizeof buffer);
    // A length of 0 means no text, so an empty string in a module looks the same as a missing one.
    if (n > 0) texts.emplace(id, std::string(buffer, static_cast<size_t>(n)));
  }
  return texts;
}

void expectSameTexts(const Texts& actual, const Texts& expected) {
  for (const auto& [id, text] : expected) {
    auto it = actual.find(id);
    if (it == actual.end())
      ADD_FAILURE() << "string " << id << " is missing; expected \"" << text << "\"";
    else
      EXPECT_EQ(it->second, text) << "string " << id;
  }
  for (const auto& [id, text] : actual)
    if (!expected.count(id)) ADD_FAILURE() << "string " << id << " is not expected: \"" << text << "\"";
}

}  // namespace postres_test
