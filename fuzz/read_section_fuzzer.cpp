// Feeds ReadSection arbitrary file bytes, section numbers and kinds. The
// first byte picks the kind (its value modulo 13, less one: -1 to 11), the
// second the section (as a signed byte, modulo 10: -9 to 9); the rest is the
// file. Every call must return, and its text must hold no LF without a CR
// before it, whatever the file holds.

#include "interp/read_section.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Made once, removed at exit; held through a pointer so that it outlives
// every static destructor.
std::string* g_folder = nullptr;

const std::string& ProgramFolder() {
    if (g_folder == nullptr) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        mkdir((pattern + "/TQ").c_str(), 0700);
        g_folder = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*g_folder, ignored);
        });
    }
    return *g_folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        std::abort();
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written <= 0)
            std::abort();
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    close(descriptor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int kind = data[0] % 13 - 1;
    const int section = static_cast<std::int8_t>(data[1]) % 10;
    WriteFile(ProgramFolder() + "TQ/tq01.txt", data + 2, size - 2);

    const CString text = interp::ReadSectionIn(ProgramFolder(), section, "TQ\\tq01.txt",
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
