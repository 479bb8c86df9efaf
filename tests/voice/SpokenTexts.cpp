/*
 * Scans C++ source as plain text for the literals given to name labels, and gathers the intro
 * titles and the language list from the project table and the po folder. A source goes through in
 * a fixed order: comments are removed, label openers are located, the expression after each is cut
 * out and its literals are collected. Each scanning step hops over string literals with the same
 * helper, so punctuation inside a text is not taken for code.
 */
#include "tests/voice/SpokenTexts.h"

#include "app/ProjectTable.h"
#include "screens/StartScreen.h"
#include "tests/support/Harness.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace fs = std::filesystem;

namespace voicetest {
namespace {

// The index just past the string literal that opens at `open`.
std::size_t pastLiteral(const std::string& text, std::size_t open) {
    std::size_t i = open + 1;
    // An escape moves two characters on, so \" does not close the literal. A line end also stops
    // the scan, which keeps an unclosed quote from swallowing the following lines.
    while (i < text.size() && text[i] != '"' && text[i] != '\n')
        i += text[i] == '\\' ? 2 : 1;
    // The clamp covers a literal cut off by the end of the text, where the index may already have
    // passed it.
    return std::min(i + 1, text.size());
}

// Literals are copied whole, so a "//" inside a text survives. A block comment leaves one space,
// which keeps the words on either side apart; a line comment leaves its line end.
std::string withoutComments(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            i = std::min(text.find('\n', i), text.size());
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            out += ' ';
        } else if (text[i] == '"') {
            const std::size_t end = pastLiteral(text, i);
            out.append(text, i, end - i);
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string unescaped(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A backslash in last place has nothing to escape and is kept as it is.
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char next = body[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// The expression from `start` to the first top-level ',', ';', ')' or '}', so that every literal of a
// conditional (`first ? "Straw" : ""`) is seen.
std::string expressionAfter(const std::string& text, std::size_t start) {
    // Brackets opened inside the expression are counted, so the comma in `pick("a", 1)` at depth 1
    // does not end it, while the one after the closing bracket does.
    int depth = 0;
    std::size_t i = start;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = pastLiteral(text, i);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == ',' || c == ';' || c == ')' || c == '}') {
            break;
        }
        ++i;
    }
    return text.substr(start, i - start);
}

// Every non-empty text of the expression; adjacent literals ("a" "b") join as the compiler joins them.
void collectLiterals(const std::string& expression, std::vector<std::string>& texts) {
    std::string joined;
    bool inGroup = false;
    for (std::size_t i = 0; i < expression.size();) {
        if (expression[i] == '"') {
            const std::size_t end = pastLiteral(expression, i);
            // Both quotes are cut off: for "Jar" at index 0, end is 5 and the three characters
            // from index 1 remain.
            joined += unescaped(std::string_view(expression).substr(i + 1, end - i - 2));
            inGroup = true;
            i = end;
            continue;
        }
        // White space keeps a group of adjacent literals open; another character closes it. In
        // `first ? "Straw" : ""` the colon stores Straw, and the empty literal adds nothing.
        if (inGroup && !std::isspace(static_cast<unsigned char>(expression[i]))) {
            if (!joined.empty()) texts.push_back(joined);
            joined.clear();
            inGroup = false;
        }
        ++i;
    }
    if (!joined.empty()) texts.push_back(joined);
}

// Where the text of a `.label = ` or a `showNameLabel(` that starts at `i` begins, or npos.
std::size_t labelTextAt(const std::string& text, std::size_t i) {
    for (std::string_view opener : {std::string_view(".label"), std::string_view("showNameLabel")}) {
        if (text.compare(i, opener.size(), opener) != 0) continue;
        std::size_t j = i + opener.size();
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j])))
            ++j;
        const char wanted = opener == ".label" ? '=' : '(';
        // A comparison with == is not an assignment and is passed over. Reading text[j + 1] is
        // valid even at the last character, since a std::string yields a null character at its
        // size.
        if (j < text.size() && text[j] == wanted && (wanted != '=' || text[j + 1] != '=')) return j + 1;
    }
    return std::string::npos;
}

} // namespace

std::vector<std::string> nameLabelTexts(const fs::path& source) {
    // Comments go first, so a commented-out row demands no recording.
    const std::string text = withoutComments(testkit::readFile(source));
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '"') {
            i = pastLiteral(text, i);
            continue;
        }
        if (const std::size_t start = labelTextAt(text, i); start != std::string::npos) {
            collectLiterals(expressionAfter(text, start), texts);
            // Scanning resumes at the start of the expression, not its end, so a label opener
            // nested inside it is found too.
            i = start;
            continue;
        }
        ++i;
    }
    return texts;
}

std::vector<std::string> allNameLabelTexts(const fs::path& repo) {
    std::vector<fs::path> sources;
    for (const char* folder : {"crafts", "activity"})
        for (const auto& entry : fs::directory_iterator(repo / folder))
            if (entry.path().extension() == ".cpp") sources.push_back(entry.path());
    // Directory order is unspecified; sorting makes the list the same on every machine.
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> texts;
    for (const fs::path& source : sources)
        for (std::string& t : nameLabelTexts(source))
            texts.push_back(std::move(t));
    return texts;
}

std::vector<std::string> introTitles() {
    std::vector<std::string> texts{StartScreen::kCreationTitle};
    // Project numbers start at 1, so the count itself is the last valid one.
    for (int n = 1; n <= game::kProjectCount; ++n)
        texts.push_back(game::projectNumbered(n)->title);
    return texts;
}

std::vector<std::string> spokenLanguages(const fs::path& repo) {
    std::vector<std::string> languages;
    if (fs::is_directory(repo / "po"))
        for (const auto& entry : fs::directory_iterator(repo / "po"))
            if (entry.path().extension() == ".po" && entry.path().stem() != "en")
                languages.push_back(entry.path().stem().string());
    std::sort(languages.begin(), languages.end());
    // English goes in after the sort, which puts it first whatever its place in the alphabet: de
    // and hi give en, de, hi. An en.po was skipped above, so it is not listed twice. Without a po
    // folder English is the sole entry.
    languages.insert(languages.begin(), "en");
    return languages;
}

} // namespace voicetest
