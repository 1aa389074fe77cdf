// The texts the language libraries must hold, read from the fixture files in
// data/, and the comparison of a library's whole string table with them.
#pragma once

#include <map>
#include <string>

#include "kernel/windef.h"

namespace postres_test {

using Texts = std::map<UINT, std::string>;

// One fixture file of data/ ("postres_texts.txt", "written_texts.txt").
Texts readFixture(const std::string& name);

// The ids FLOWCORE asks of every program's language library.
bool inCatalogueRange(UINT id);

// Every string of the module with a text, found by asking each id.
Texts allTexts(HMODULE module);

// Reports every id missing, extra or different in `actual`.
void expectSameTexts(const Texts& actual, const Texts& expected);

}  // namespace postres_test
