/*
 * Implements the longer CString operations on single bytes held in a std::string. Format and
 * AppendFormat share one helper that measures before it writes, and MakeUpper and Cp1251ToUpper
 * share one case table built at compile time.
 */
#include "kit/base/cstring.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

void AppendFormatV(std::string& text, const char* format, va_list arguments) {
    va_list measure;
    // vsnprintf uses up the list it is given, so measuring takes a copy and leaves `arguments` for
    // the real pass.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A formatting error or an empty result leaves the text as it was, which after Format's clear
    // means empty.
    if (length <= 0)
        return;
    const std::size_t start = text.size();
    // The extra byte is room for the terminating NUL that vsnprintf writes; the last resize drops
    // it.
    text.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<std::size_t>(length) + 1, format, arguments);
    text.resize(start + static_cast<std::size_t>(length));
}

// The case table of code page 1251: Latin and Cyrillic letters, and the
// letters of the other Cyrillic alphabets that the code page holds.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<unsigned char>(byte);
    for (int byte = 'a'; byte <= 'z'; ++byte)
        table[byte] = static_cast<unsigned char>(byte - 0x20);
    for (int byte = 0xE0; byte <= 0xFF; ++byte)
        table[byte] = static_cast<unsigned char>(byte - 0x20);
    // Each pair is lower case, then upper case, for letters that do not follow the 0x20 distance:
    // 0xB8 goes to 0xA8.
    constexpr unsigned char pairs[][2] = {
        {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
        {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5},
        {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
    };
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

} // namespace

unsigned char Cp1251ToUpper(unsigned char byte) {
    return kUpper[byte];
}

void CString::Format(const char* format, ...) {
    m_text.clear();
    va_list arguments;
    va_start(arguments, format);
    AppendFormatV(m_text, format, arguments);
    va_end(arguments);
}

void CString::AppendFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    AppendFormatV(m_text, format, arguments);
    va_end(arguments);
}

int CString::Replace(std::string_view from, std::string_view to) {
    // An empty `from` would match at every position without moving on, and the loop would not end.
    if (from.empty())
        return 0;
    std::string result;
    int count = 0;
    std::size_t position = 0;
    for (std::size_t found = m_text.find(from); found != std::string::npos;
         found = m_text.find(from, position)) {
        if (count == 0)
            result.reserve(m_text.size());
        result.append(m_text, position, found - position);
        result.append(to);
        // For "a\r\nb\r\n" with "\r\n" to "\n", matches at 1 and 4 move the position to 3 and 6,
        // giving "a\nb\n" and a count of 2.
        position = found + from.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(m_text, position, std::string::npos);
    m_text = std::move(result);
    return count;
}

CString& CString::TrimLeft(std::string_view set) {
    const std::size_t first = m_text.find_first_not_of(set);
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight(std::string_view set) {
    const std::size_t last = m_text.find_last_not_of(set);
    // When all characters belong to `set`, nothing is found and the erase starts at 0, emptying
    // the string.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::MakeUpper() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), [](char byte) {
        // Where char is signed, bytes from 0x80 up are negative and would index before the table
        // without the inner cast.
        return static_cast<char>(kUpper[static_cast<unsigned char>(byte)]);
    });
    return *this;
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // `first` is clamped before `count`, so the upper bound below cannot be negative. On "abcde",
    // Mid(3, 10) gives "de" and Mid(9, 1) an empty string.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(std::string_view(m_text).substr(static_cast<std::size_t>(first),
                                                   static_cast<std::size_t>(count)));
}
