#pragma once

// A growable string of single-byte Windows-1251 text, with the operations the
// program relies on. Bytes are kept as they are; nothing here knows Unicode.

#include "kit/base/wintypes.h"

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text)
        : m_text(text != nullptr ? text : "") {}
    CString(const char* text, int length)
        : m_text(text, static_cast<std::size_t>(length)) {}
    CString(std::string_view text)
        : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char* GetString() const { return m_text.c_str(); }
    operator LPCSTR() const { return m_text.c_str(); }
    char GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    std::string_view View() const { return m_text; }
    const std::string& Str() const { return m_text; }

    CString& operator+=(const CString& text) {
        m_text += text.m_text;
        return *this;
    }
    CString& operator+=(const char* text) {
        m_text += text != nullptr ? text : "";
        return *this;
    }
    CString& operator+=(char character) {
        m_text += character;
        return *this;
    }
    void Append(std::string_view text) { m_text += text; }

    // printf-style formatting into the whole string, or onto its end.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Replaces every occurrence of `from` in one pass from left to right; the
    // search goes on after each inserted `to`, which is never searched itself.
    // Returns the number of replacements.
    int Replace(std::string_view from, std::string_view to);

    // Cut the longest run at that end whose characters all belong to `set`.
    CString& TrimLeft(std::string_view set);
    CString& TrimRight(std::string_view set);
    CString& Trim(std::string_view set) { return TrimRight(set).TrimLeft(set); }

    // Upper-cases through the Windows-1251 case table.
    CString& MakeUpper();

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const { return Mid(0, count); }

    friend bool operator==(const CString&, const CString&) = default;
    friend CString operator+(CString left, const CString& right) { return left += right; }

private:
    std::string m_text;
};

// The upper-case form of one Windows-1251 byte.
unsigned char Cp1251ToUpper(unsigned char byte);
