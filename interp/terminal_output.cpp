/*
 * Turns Windows-1251 text into what a terminal can show, and writes bytes to a descriptor.
 * TerminalText runs its steps in a fixed order: line ends, wrapping, then conversion, because
 * WrapLines counts a byte as a column and a Cyrillic letter takes two bytes in UTF-8.
 */
#include "interp/terminal_output.h"

#include "kit/base/codepage.h"

#include <cerrno>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace interp {

std::string OutputCodeset() {
    const std::string codeset = nl_langinfo(CODESET);
    // glibc reports the ASCII of the C locale under this name.
    if (codeset.empty() || codeset == "ANSI_X3.4-1968")
        return "UTF-8";
    return codeset;
}

int TerminalWidth(int descriptor) {
    if (isatty(descriptor) == 0)
        return 0;
    winsize size{};
    // A terminal with no size set can report 0 columns, which a caller would take for "do not
    // wrap"; such a terminal gets 80.
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

std::string WrapLines(std::string_view text, int width) {
    if (width <= 0)
        return std::string(text);
    const auto columns = static_cast<std::size_t>(width);
    std::string out;
    out.reserve(text.size() + text.size() / columns + 1);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        while (line.size() > columns) {
            // The last space that leaves at most `columns` before it, else the
            // first space after the overlong word.
            std::size_t cut = line.rfind(' ', columns);
            // With width 5, "ab cdefgh" is cut at 2; the rest, "cdefgh", has no space and leaves
            // the loop whole.
            if (cut == std::string_view::npos || cut == 0)
                cut = line.find(' ', columns);
            if (cut == std::string_view::npos)
                break;
            std::size_t keep = cut;
            while (keep > 0 && line[keep - 1] == ' ')
                --keep;
            out.append(line.substr(0, keep));
            out += '\n';
            line.remove_prefix(cut);
            while (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
        }
        out.append(line);
        if (end < text.size())
            out += '\n';
        // A last line without '\n' has end equal to the size, and remove_prefix must not go past
        // it.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

std::string TerminalText(const CString& text, const std::string& codeset, int width) {
    CString lines = text;
    lines.Replace("\r\n", "\n");
    const std::string wrapped = WrapLines(lines.View(), width);
    std::string out =
        codeset == "UTF-8" ? kit::Utf8FromCp1251(wrapped) : kit::FromCp1251(wrapped, codeset);
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out;
}

bool Output::Write(std::string_view bytes) {
    while (m_error == 0 && !bytes.empty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno != EINTR)
                m_error = errno;
            continue;
        }
        // write may accept only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return m_error == 0;
}

} // namespace interp
