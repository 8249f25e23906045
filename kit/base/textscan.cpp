/*
 * Takes delimited text from a CStdioFile and numbers from a string. ScanUntil works on the file's
 * read-ahead view piece by piece and consumes what it has taken before it asks for more, so one
 * match may span several refills. ScanDecimal touches no file, and it writes its output only when
 * it succeeds.
 */
#include "kit/base/textscan.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kit {

ScanResult ScanUntil(CStdioFile& file, char stop, CString* into, std::size_t limit) {
    bool matched = false;
    std::size_t stored = 0;
    for (;;) {
        const std::string_view available = file.Buffered();
        if (available.empty())
            return matched ? ScanResult::stored : ScanResult::endOfFile;
        const std::size_t length = std::min(available.find(stop), available.size());
        const bool found = length < available.size();
        // stored never exceeds limit, so the subtraction cannot wrap. With a limit of 10 and 8
        // stored, a piece of 5 gives up its first 2 and ends as tooLong, while a match of exactly
        // 10 still passes.
        if (length > limit - stored) {
            if (into != nullptr)
                into->Append(available.substr(0, limit - stored));
            file.Consume(limit - stored);
            return ScanResult::tooLong;
        }
        if (length > 0) {
            if (into != nullptr)
                into->Append(available.substr(0, length));
            file.Consume(length);
            stored += length;
            matched = true;
        }
        // The stop character is left unread, so the caller has to consume it; calling again at
        // once gives noMatch.
        if (found)
            return matched ? ScanResult::stored : ScanResult::noMatch;
    }
}

bool ScanDecimal(std::string_view text, int& value) {
    std::size_t position = 0;
    const auto isSpace = [](char character) {
        return character == ' ' || (character >= '\t' && character <= '\r');
    };
    while (position < text.size() && isSpace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    const std::size_t firstDigit = position;
    std::int64_t magnitude = 0;
    bool inRange = true;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        magnitude = magnitude * 10 + (text[position] - '0');
        // Clamping keeps a long run of digits from overflowing 64 bits. The limit is one past
        // INT_MAX because -2147483648 is still an int.
        if (magnitude > std::int64_t{INT_MAX} + 1) {
            inRange = false;
            magnitude = std::int64_t{INT_MAX} + 1;
        }
    }
    if (position == firstDigit || !inRange)
        return false;
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace kit
