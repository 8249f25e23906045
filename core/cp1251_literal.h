#pragma once

// Turns a UTF-8 string literal of capital Russian names into Windows-1251
// bytes at compile time, so that the tables read as Russian in the source and
// hold the bytes the rest of the program works with. Only what the names use
// is accepted (ASCII, А..я, Ё, ё); anything else fails the build.

#include <algorithm>
#include <cstddef>

namespace core {

template <std::size_t N>
struct Utf8Literal {
    char8_t text[N]{};
    consteval Utf8Literal(const char8_t (&literal)[N]) { std::copy_n(literal, N, text); }
};

template <std::size_t N>
struct Cp1251Text {
    char bytes[N]{};
    std::size_t size = 0;
};

template <Utf8Literal Utf8>
consteval auto ToCp1251() {
    constexpr std::size_t capacity = sizeof(Utf8.text);
    Cp1251Text<capacity> result;
    for (std::size_t i = 0; i + 1 < capacity;) {
        const unsigned lead = Utf8.text[i];
        if (lead < 0x80) {
            result.bytes[result.size++] = static_cast<char>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) != 0xC0 || i + 2 >= capacity)
            throw "only ASCII and two-byte Cyrillic letters can stand in a name";
        const unsigned code = ((lead & 0x1F) << 6) | (Utf8.text[i + 1] & 0x3F);
        unsigned byte = 0;
        if (code >= 0x410 && code <= 0x44F)
            byte = code - 0x410 + 0xC0; // А..я are contiguous in both encodings
        else if (code == 0x401)
            byte = 0xA8; // Ё
        else if (code == 0x451)
            byte = 0xB8; // ё
        else
            throw "letter outside the Russian alphabet";
        result.bytes[result.size++] = static_cast<char>(byte);
        i += 2;
    }
    return result;
}

template <Utf8Literal Utf8>
inline constexpr auto kCp1251 = ToCp1251<Utf8>();

// A zero-terminated Windows-1251 copy of the literal, in static storage.
template <Utf8Literal Utf8>
constexpr const char* Cp1251() {
    return kCp1251<Utf8>.bytes;
}

} // namespace core
