// The interpretation reader: a whole reading of a typical file, and the cost
// of the scan as a file grows.

#include "interp/read_section.h"
#include "interp/reading.h"
#include "tests/temp_folder.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A paragraph of Windows-1251 Russian words, one line, about `length` bytes.
std::string Paragraph(std::size_t length) {
    static const char* const words[] = {
        "\xF1\xE8\xEB\xE0",     "\xED\xE5\xE1\xEE",  "\xE4\xF0\xE0\xEA\xEE\xED",
        "\xE2\xF0\xE5\xEC\xFF", "\xEF\xF3\xF2\xFC,", "\xF1\xF2\xEE\xE9\xEA\xEE\xF1\xF2\xFC."};
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i)
        text += std::string(words[i % 6]) + " ";
    text.back() = '\r';
    return text + "\n";
}

std::string Section(int number, std::size_t paragraphs, std::size_t length) {
    std::string text = "#" + std::to_string(number) + ". \xD7\xE5\xF0\xF2\xE0 " +
                       std::to_string(number) + "\r\n\r\n";
    for (std::size_t i = 0; i < paragraphs; ++i)
        text += Paragraph(length) + "\r\n";
    return text;
}

// Seven sections in about 4 KB, the size of the library's files; every one of
// the six lines changing, so the file is opened and scanned seven times.
void BM_SevenSectionReading(benchmark::State& state) {
    TempFolder folder;
    std::string file =
        "Tavel. \xC3\xE5\xEA\xF1\xE0\xE3\xF0\xE0\xEC\xEC\xE0 1\r\n" + Section(0, 4, 330);
    for (int line = 1; line <= 6; ++line)
        file += Section(line, 2, 190);
    folder.Write("TQ/tq01.txt", file);
    const std::array<std::int32_t, interp::kReadingLines> lines = {6, 9, 6, 9, 6, 9};
    for (auto _ : state) {
        const interp::Reading reading = interp::AssembleReadingIn(folder.Path(), 1, lines);
        benchmark::DoNotOptimize(reading.strText.GetString());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_SevenSectionReading)->Unit(benchmark::kMicrosecond);

// The wanted section stands last, after sections of about 4 KB each: the scan
// passes over the whole file. Bytes per second must not fall as it grows.
void BM_ScanToTheLastSection(benchmark::State& state) {
    TempFolder folder;
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string file = "Tavel\r\n";
    for (int number = 100; file.size() < size; ++number)
        file += Section(number, 5, 800);
    file += Section(7, 1, 200);
    folder.Write("TQ/tq01.txt", file);
    for (auto _ : state) {
        const CString text =
            interp::ReadSectionIn(folder.Path(), 7, "TQ\\tq01.txt", fmtUpperHeading).strText;
        benchmark::DoNotOptimize(text.GetString());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ScanToTheLastSection)
    ->RangeMultiplier(10)
    ->Range(10 << 10, 10 << 20)
    ->Unit(benchmark::kMicrosecond);

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A section that never ends, in a file of the given size (a hole, which
// reads as NUL bytes and costs no disk): the read stops at the limit, so its
// time and the process's peak memory stay the same however large the file.
void BM_SectionWithoutEnd(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.Write("TQ/tq01.txt", "Tavel\r\n#0. 1. X. Y\r\n\r\n");
    if (truncate(path.c_str(), static_cast<off_t>(state.range(0))) != 0) {
        state.SkipWithError("cannot make the file");
        return;
    }
    const long before = PeakResidentKilobytes();
    for (auto _ : state) {
        const interp::SectionReading reading =
            interp::ReadSectionIn(folder.Path(), 0, "TQ\\tq01.txt", fmtUpperHeading);
        benchmark::DoNotOptimize(reading.strText.GetString());
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(PeakResidentKilobytes());
    state.counters["peak_rss_growth_KiB"] = static_cast<double>(PeakResidentKilobytes() - before);
}
BENCHMARK(BM_SectionWithoutEnd)
    ->Arg(std::int64_t{300} << 20)
    ->Arg(std::int64_t{16} << 30)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
