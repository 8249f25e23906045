#pragma once

// Conversion between the program's Windows-1251 text and UTF-8, for the
// edges where text leaves or enters the program: the terminal, drawing, the
// edit control. glibc's iconv does the work.

#include <string>
#include <string_view>

namespace kit {

// Whether glibc's iconv has both directions. Without them every conversion
// gives '?' for each byte past ASCII; the programs ask this once at start and
// refuse to run with a message that names the missing converter, so that a
// conversion never has to fail in the middle of the program's work.
bool CodePagesAvailable();
// The message for a user when CodePagesAvailable is false; empty otherwise.
std::string CodePageProblem();

// Every byte decodes; the one byte that Windows-1251 leaves unassigned
// (0x98) becomes U+FFFD.
std::string Utf8FromCp1251(std::string_view text);

// Characters that Windows-1251 cannot hold, and malformed UTF-8, become '?'.
std::string Cp1251FromUtf8(std::string_view text);

// For a terminal in another character set: `codeset` is a name iconv knows,
// such as nl_langinfo(CODESET) gives. Characters it cannot hold are
// transliterated where iconv can, and otherwise become '?'. An unknown
// codeset gives UTF-8.
std::string FromCp1251(std::string_view text, const std::string& codeset);

} // namespace kit
