#include "kit/base/codepage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace kit {
namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp1251 = "WINDOWS-1251";

// One converter per direction and thread: opening one costs far more than a
// short conversion.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `text`; on a byte sequence that cannot be converted,
    // appends `replacement` and skips `skip(sequence)` bytes.
    bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Without a converter nothing past ASCII can be trusted, and every such
    // byte becomes `replacement`.
    template <typename Skip>
    std::string Convert(std::string_view text, std::string_view replacement, Skip skip) {
        if (!IsOpen())
            return AsciiOnly(text, replacement, skip);
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(text.size() * 2);
        char buffer[4096];
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_handle, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: an unconvertible or cut-off sequence.
            out.append(replacement);
            const std::size_t step = std::min(inLeft, skip(std::string_view(in, inLeft)));
            in += step;
            inLeft -= step;
        }
        return out;
    }

private:
    template <typename Skip>
    static std::string AsciiOnly(std::string_view text, std::string_view replacement, Skip skip) {
        std::string out;
        while (!text.empty()) {
            if (static_cast<unsigned char>(text.front()) < 0x80) {
                out += text.front();
                text.remove_prefix(1);
                continue;
            }
            out.append(replacement);
            text.remove_prefix(std::min(text.size(), std::max<std::size_t>(1, skip(text))));
        }
        return out;
    }

    iconv_t m_handle;
};

std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Stop at the first byte that does not continue the sequence.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return i;
    }
    return length;
}

} // namespace

bool CodePagesAvailable() {
    return Converter(kUtf8, kCp1251).IsOpen() && Converter(kCp1251, kUtf8).IsOpen();
}

std::string CodePageProblem() {
    if (CodePagesAvailable())
        return {};
    return std::string("The system's iconv cannot convert between ") + kCp1251 + " and " + kUtf8 +
           " (are glibc's gconv modules installed?).";
}

std::string Utf8FromCp1251(std::string_view text) {
    thread_local Converter converter(kUtf8, kCp1251);
    return converter.Convert(text, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

std::string Cp1251FromUtf8(std::string_view text) {
    thread_local Converter converter(kCp1251, kUtf8);
    return converter.Convert(text, "?", Utf8SequenceLength);
}

std::string FromCp1251(std::string_view text, const std::string& codeset) {
    // The converter for the last codeset asked for: a program writes to one terminal.
    thread_local std::string converterCodeset;
    thread_local std::unique_ptr<Converter> converter;
    if (!converter || converterCodeset != codeset) {
        converter = std::make_unique<Converter>((codeset + "//TRANSLIT").c_str(), kCp1251);
        converterCodeset = codeset;
    }
    if (!converter->IsOpen())
        return Utf8FromCp1251(text);
    return converter->Convert(text, "?", [](std::string_view) { return std::size_t{1}; });
}

} // namespace kit
