#pragma once

// A check of the interpretation library beside a program: every one of the
// 64 files opens, holds sections 0 to 6 once each and no marker line without
// a number, and holds only text that Windows-1251 decodes.

#include <string>
#include <vector>

namespace interp {

// One line per problem, in UTF-8, naming the file (its full path) and, where
// there is one, the section: "/opt/tavel/TQ/tq05.txt: section 3: missing".
// Empty when the library is sound. `folder` is the program folder, ending in '/'.
std::vector<std::string> CheckLibrary(const std::string& folder);

} // namespace interp
