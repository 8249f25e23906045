// The library as an edition: one vocabulary and one shape in all 64
// readings. The vocabulary is the glossary of data/texts/CONVENTIONS.md,
// read from there, so the glossary and this check cannot drift apart.

#include "kit/base/codepage.h"
#include "kit/base/cstring.h"
#include "kit/base/module_path.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string ReadWhole(const std::string& path) {
    // Binary mode keeps the CR LF pairs that Sections splits on. A file that cannot be opened
    // gives an empty string, which the callers' checks turn into a failure.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In Windows-1251 the Russian letters fill 0xC0 to 0xFF, except Ё at 0xA8 and ё at 0xB8. The
// parameter is unsigned because a plain char may be negative, and then no Cyrillic letter would
// pass the comparison.
bool IsLetter(unsigned char byte) {
    return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8 || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

bool IsCapital(unsigned char byte) {
    // The capitals А to Я are 0xC0 to 0xDF; the small letters follow from 0xE0.
    return (byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8 || (byte >= 'A' && byte <= 'Z');
}

// Pattern and text are both folded through here, so they can be compared byte for byte.
std::string Upper(std::string_view text) {
    CString upper(text);
    return upper.MakeUpper().Str();
}

// A variant as the glossary writes it, in Windows-1251: words separated by
// spaces, a '*' at a word's end standing for any ending and at its start
// for any beginning. A variant with a capital letter matches only as
// written (a trigram's name); the others match in any case.
class Variant {
public:
    // Splits the pattern at white space. "*его триграмм*" becomes "его" with any beginning and
    // "триграмм" with any ending, the stars removed.
    explicit Variant(std::string_view pattern) {
        std::istringstream words{std::string(pattern)};
        for (std::string word; words >> word;) {
            Word piece;
            piece.bAnyStart = word.front() == '*';
            piece.bAnyEnd = word.back() == '*';
            piece.text = word.substr(piece.bAnyStart ? 1 : 0);
            if (piece.bAnyEnd)
                piece.text.pop_back();
            // One capital in any word makes the whole variant case-sensitive, not just that word.
            for (const char c : piece.text)
                m_bCaseSensitive = m_bCaseSensitive || IsCapital(static_cast<unsigned char>(c));
            m_words.push_back(piece);
        }
        // Folding waits until all words are read, since a later word may still bring the capital
        // that forbids it.
        if (!m_bCaseSensitive)
            for (Word& word : m_words)
                word.text = Upper(word.text);
    }

    // A place in the searched text, in bytes, which in Windows-1251 are also characters. It holds
    // numbers rather than views, so matches stay usable after the Variant that found them is gone.
    struct Match {
        std::size_t offset;
        std::size_t length;
    };

    // Every place in `text` where the variant's words stand one after
    // another, whatever lies between them that is not a letter.
    std::vector<Match> FindIn(std::string_view text) const {
        // Tries each token as the first word. "упрека нет" in "Упрека — нет." meets the tokens
        // УПРЕКА at 0 and НЕТ at 9 and gives offset 0 and length 9 + 3 - 0 = 12, dash included.
        const std::vector<Token> tokens = Tokenize(text);
        std::vector<Match> matches;
        // Written as a sum because the sizes are unsigned: a subtraction would wrap around for a
        // text with fewer words than the variant.
        for (std::size_t first = 0; first + m_words.size() <= tokens.size(); ++first) {
            bool all = true;
            for (std::size_t k = 0; all && k < m_words.size(); ++k)
                all = Fits(m_words[k], tokens[first + k].text);
            if (all) {
                const Token& last = tokens[first + m_words.size() - 1];
                matches.push_back(
                    {tokens[first].offset, last.offset + last.text.size() - tokens[first].offset});
            }
        }
        return matches;
    }

private:
    struct Word {
        std::string text;
        bool bAnyStart = false;
        bool bAnyEnd = false;
    };
    // The offset refers to the original text even when the word was folded; FindIn takes the
    // match's end from the folded word's size, so folding must keep the length.
    struct Token {
        std::size_t offset;
        std::string text;
    };

    // A token is an unbroken run of letters, so digits, hyphens and punctuation separate words and
    // are skipped.
    std::vector<Token> Tokenize(std::string_view text) const {
        std::vector<Token> tokens;
        for (std::size_t i = 0; i < text.size();) {
            if (!IsLetter(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && IsLetter(static_cast<unsigned char>(text[end])))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            // Folds the text exactly when the constructor folded the pattern; if the two differed,
            // a lower-case variant would match nothing.
            tokens.push_back({i, m_bCaseSensitive ? std::string(word) : Upper(word)});
            i = end;
        }
        return tokens;
    }

    // Without a star on a side the word must line up there: "счасть*" fits "счастье" but not
    // "злосчастье", which only contains it.
    static bool Fits(const Word& word, std::string_view token) {
        const std::string_view core = word.text;
        if (word.bAnyStart && word.bAnyEnd)
            return token.find(core) != std::string_view::npos;
        if (word.bAnyStart)
            return token.ends_with(core);
        if (word.bAnyEnd)
            return token.starts_with(core);
        return token == core;
    }

    std::vector<Word> m_words;
    bool m_bCaseSensitive = false;
};

// The idea stays in UTF-8 for failure messages; the variants are converted because they are
// compared with the library's bytes.
struct GlossaryEntry {
    std::string idea;
    std::vector<std::string> variants; // Windows-1251
};

// The rows of the table under "## Glossary": the concept in the first
// column, the variants the library does not use in «» in the last.
std::vector<GlossaryEntry> ReadGlossary() {
    // Comes from the source tree fixed at build time, while LibraryFile reads from the program's
    // folder.
    std::istringstream conventions(ReadWhole(TAVEL_SOURCE_DIR "/data/texts/CONVENTIONS.md"));
    std::vector<GlossaryEntry> entries;
    bool inGlossary = false;
    for (std::string row; std::getline(conventions, row);) {
        // Any other second-level heading ends the glossary. The comparison is exact, so the
        // heading line may carry no trailing space or CR.
        if (row.starts_with("## "))
            inGlossary = row == "## Glossary";
        if (!inGlossary || !row.starts_with("| ") || row.starts_with("| concept"))
            continue;
        std::vector<std::string> cells;
        // Drops the leading bar, which would otherwise make an empty first cell. The closing bar
        // adds no cell, so the last one is the column of unused variants.
        std::istringstream columns(row.substr(1));
        for (std::string cell; std::getline(columns, cell, '|');)
            cells.push_back(cell);
        if (cells.size() < 4)
            continue;
        // The cell has one space in front, so the index of its last non-blank character equals the
        // length after that space. For " good fortune " the index is 12, and 12 characters from
        // position 1 give "good fortune".
        GlossaryEntry entry{cells.front().substr(1, cells.front().find_last_not_of(' ')), {}};
        const std::string& last = cells.back();
        constexpr std::string_view open = "«", close = "»";
        // Collects each quoted variant in the cell; text outside the quotes is ignored.
        for (std::size_t at = last.find(open); at != std::string::npos;
             at = last.find(open, at + 1)) {
            // The quote mark takes two bytes in UTF-8, so its size is added rather than one.
            const std::size_t start = at + open.size();
            const std::size_t end = last.find(close, start);
            entry.variants.push_back(kit::Cp1251FromUtf8(last.substr(start, end - start)));
        }
        entries.push_back(entry);
    }
    return entries;
}

// Positions 5 and 6 of the pattern are its two zeros, so 7 gives tq07.txt and 64 gives tq64.txt.
// Numbers must stay within two digits.
std::string LibraryFile(int nKingWen) {
    std::string name = "TQ/tq00.txt";
    name[5] = static_cast<char>('0' + nKingWen / 10);
    name[6] = static_cast<char>('0' + nKingWen % 10);
    return kit::ProgramFolder() + name;
}

// A file's sections by number, each as its paragraphs; the preamble and the
// marker lines are left out.
std::vector<std::vector<std::string>> Sections(const std::string& text) {
    std::vector<std::vector<std::string>> sections;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        // A last line without a line break still counts; the step of 2 below then carries the
        // position past the end and stops the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        // Any line starting with '#' opens a section, whatever follows it, so a section's number
        // is simply its place in the file. Each non-empty line is one paragraph.
        if (line.starts_with("#"))
            sections.emplace_back();
        else if (!line.empty() && !sections.empty())
            sections.back().push_back(line);
        at = end + 2;
    }
    return sections;
}

// Takes up to 40 bytes before the match and 30 after it. At offset 100 with length 7 it starts at
// 60 and takes 77 bytes. Cutting before the conversion to UTF-8 means no character is split.
std::string Context(std::string_view text, std::size_t offset, std::size_t length) {
    // The offset is unsigned, so near the start of the text a plain subtraction would wrap around.
    const std::size_t from = offset < 40 ? 0 : offset - 40;
    std::string around(text.substr(from, offset + length + 30 - from));
    for (char& c : around)
        if (c == '\r' || c == '\n')
            c = ' ';
    return kit::Utf8FromCp1251(around);
}

// Variant and text are UTF-8 here and are converted in the test, so the rows exercise the same
// byte comparison as the library check.
struct MatchCase {
    const char* name;
    const char* variant;
    const char* text;
    bool found;
};

void PrintTo(const MatchCase& row, std::ostream* out) {
    *out << row.name;
}

class GlossaryVariant : public testing::TestWithParam<MatchCase> {};

TEST_P(GlossaryVariant, MatchesAsTheGlossarySays) {
    const MatchCase& c = GetParam();
    const std::string text = kit::Cp1251FromUtf8(c.text);
    EXPECT_EQ(!Variant(kit::Cp1251FromUtf8(c.variant)).FindIn(text).empty(), c.found) << c.text;
}

// The rows come in pairs where a rule has two sides: "нижнего" ends in "его" and matches, "нижней"
// does not; "Дерево" is found as a name but not in lower case.
INSTANTIATE_TEST_SUITE_P(
    Edition, GlossaryVariant,
    testing::Values(
        MatchCase{"AnyEnding", "счасть*", "Это приносит счастье.", true},
        MatchCase{"AnyCase", "счасть*", "Счастье.", true},
        MatchCase{"WholeWordsOnly", "счасть*", "Злосчастье.", false},
        MatchCase{"AnyBeginning", "*его триграмм*", "в середине нижнего триграмма", true},
        MatchCase{"FeminineIsRight", "*его триграмм*", "в середине нижней триграммы", false},
        MatchCase{"AcrossPunctuation", "упрека нет", "Упрека — нет.", true},
        MatchCase{"WordsInOrder", "упрека нет", "нет упрека", false},
        MatchCase{"CapitalIsAName", "Дерево", "Над Землей растет Дерево.", true},
        MatchCase{"CapitalOnlyAsWritten", "Дерево", "Растет дерево.", false},
        MatchCase{"ExactWord", "триграммом", "с триграммами", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// Without the table the library check below would pass on nothing.
TEST(Edition, GlossaryIsReadFromTheConventions) {
    const std::vector<GlossaryEntry> glossary = ReadGlossary();
    const auto goodFortune = std::find_if(glossary.begin(), glossary.end(), [](const auto& entry) {
        return entry.idea.starts_with("good fortune");
    });
    ASSERT_NE(goodFortune, glossary.end()) << "no glossary table in CONVENTIONS.md";
    // Finding the row is not enough: this also proves that its quoted variants were cut out and
    // converted properly.
    EXPECT_NE(std::find(goodFortune->variants.begin(), goodFortune->variants.end(),
                        kit::Cp1251FromUtf8("счасть*")),
              goodFortune->variants.end());
}

class EveryReading : public testing::TestWithParam<int> {};

TEST_P(EveryReading, UsesTheGlossaryTermsOnly) {
    const std::string text = ReadWhole(LibraryFile(GetParam()));
    // An empty text holds no forbidden words, so a file that was not found would otherwise pass.
    ASSERT_FALSE(text.empty()) << LibraryFile(GetParam());
    // The failures added here are not fatal, so one run lists each unwanted term with its
    // surroundings.
    for (const GlossaryEntry& entry : ReadGlossary())
        for (const std::string& pattern : entry.variants)
            for (const Variant::Match& match : Variant(pattern).FindIn(text))
                ADD_FAILURE() << entry.idea << ": «" << kit::Utf8FromCp1251(pattern) << "» in …"
                              << Context(text, match.offset, match.length) << "…";
}

// Section 0 has six paragraphs: the figure, the Image, the Judgement, its
// explanation, counsel, and what it means for the one who cast it; each line
// closes with its verdict in a short sentence of its own.
TEST_P(EveryReading, HasTheShapeOfEveryReading) {
    const std::string text = ReadWhole(LibraryFile(GetParam()));
    const std::vector<std::vector<std::string>> sections = Sections(text);
    // Section 0 for the whole figure and one for each of its six lines. The check is fatal because
    // the code below indexes into the sections.
    ASSERT_EQ(sections.size(), 7u);

    const std::vector<std::string>& whole = sections[0];
    ASSERT_EQ(whole.size(), 6u) << "paragraphs in section 0";
    // Paragraph indexes count from 0. Those at 3 and 4 have no fixed opening and are covered only
    // by the count above.
    const std::pair<int, const char*> openings[] = {{0, "Внизу — "},
                                                    {1, "Образ: "},
                                                    {2, "Суждение: "},
                                                    {5, "Если вам выпала эта гексаграмма, "}};
    for (const auto& [paragraph, opening] : openings)
        EXPECT_TRUE(whole[paragraph].starts_with(kit::Cp1251FromUtf8(opening)))
            << "paragraph " << paragraph + 1
            << " of section 0: " << kit::Utf8FromCp1251(whole[paragraph].substr(0, 60));

    for (std::size_t line = 1; line < sections.size(); ++line) {
        // Needed before back(), which must not be called on an empty section.
        ASSERT_FALSE(sections[line].empty()) << "line " << line;
        const std::string& last = sections[line].back();
        // Becomes the start of the last sentence. The marks include a space, so the stop that
        // closes the paragraph is not taken for a boundary: in "A b. C d." the start is 5 and 4
        // characters remain. With no mark it stays 0 and the whole paragraph is measured.
        std::size_t start = 0;
        for (const char* stop : {". ", "! ", "? ", "… "}) {
            const std::string mark = kit::Cp1251FromUtf8(stop);
            const std::size_t at = last.rfind(mark);
            if (at != std::string::npos)
                start = std::max(start, at + mark.size());
        }
        // The text is still Windows-1251 here, so the limit of 90 is in characters; measured in
        // UTF-8, Cyrillic would count double.
        EXPECT_LE(last.size() - start, 90u)
            << "line " << line << " closes with a long sentence, not a verdict: "
            << kit::Utf8FromCp1251(last.substr(start));
    }
}

// Range leaves out its upper end, so this covers 1 to 64.
INSTANTIATE_TEST_SUITE_P(Edition, EveryReading, testing::Range(1, 65),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name, and each must be unique.
                             return "KingWen" + std::to_string(info.param);
                         });

} // namespace
