// Feeds the reader arbitrary file bytes, section numbers and kinds, from
// memory through the same text-mode stream and scan a file goes through. The
// first byte picks the kind (its value modulo 13, less one: -1 to 11), the
// second the section (as a signed byte, modulo 10: -9 to 9); the rest is the
// file. Every call must return, and its text must hold no LF without a CR
// before it, whatever the file holds.

#include "interp/read_section.h"
#include "kit/base/stdiofile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int kind = data[0] % 13 - 1;
    const int section = static_cast<std::int8_t>(data[1]) % 10;
    CStdioFile file;
    if (!file.OpenMemory({reinterpret_cast<const char*>(data + 2), size - 2},
                         CStdioFile::modeRead | CStdioFile::typeText))
        std::abort();

    const CString text = interp::ReadSectionFrom(file, section, "TQ\\tq01.txt", "/fuzz/TQ/tq01.txt",
                                                 static_cast<SectionFormat>(kind))
                             .strText;
    const std::string_view bytes = text.View();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            std::fprintf(stderr, "lone LF at byte %zu of the result (section %d, kind %d)\n", i,
                         section, kind);
            std::abort();
        }
    }
    return 0;
}
