#include "tests/voice/SpokenTexts.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace voicetest {
namespace {

std::string readWithoutComments(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    static const std::regex comments(R"(/\*[\s\S]*?\*/|//[^\n]*)");
    return std::regex_replace(text.str(), comments, " ");
}

std::string unescaped(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char next = body[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// Adjacent literals ("a" "b") join as the compiler joins them.
std::string joinedLiterals(const std::string& group) {
    static const std::regex literal(R"x("((?:[^"\\\n]|\\.)*)")x");
    std::string text;
    for (std::sregex_iterator it(group.begin(), group.end(), literal), end; it != end; ++it)
        text += unescaped((*it)[1].str());
    return text;
}

// The expression from `start` to the first top-level ',', ';', ')' or '}', so that every literal of a
// conditional (`first ? "Straw" : ""`) is seen.
std::string expressionAfter(const std::string& text, std::size_t start) {
    int depth = 0;
    std::size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == ',' || c == ';' || c == ')' || c == '}') {
            break;
        }
    }
    return text.substr(start, i - start);
}

} // namespace

std::vector<std::string> nameLabelTexts(const fs::path& source) {
    static const std::regex label(R"(\.label\s*=|showNameLabel\s*\()");
    static const std::regex literalGroup(R"x(((?:"(?:[^"\\\n]|\\.)*"\s*)+))x");
    const std::string text = readWithoutComments(source);
    std::vector<std::string> texts;
    for (std::sregex_iterator it(text.begin(), text.end(), label), end; it != end; ++it) {
        const std::string expression =
            expressionAfter(text, static_cast<std::size_t>(it->position() + it->length()));
        for (std::sregex_iterator lit(expression.begin(), expression.end(), literalGroup); lit != end; ++lit)
            if (std::string joined = joinedLiterals((*lit)[1].str()); !joined.empty())
                texts.push_back(joined);
    }
    return texts;
}

std::vector<std::string> allNameLabelTexts(const fs::path& repo) {
    std::vector<fs::path> sources;
    for (const char* folder : {"crafts", "activity"})
        for (const auto& entry : fs::directory_iterator(repo / folder))
            if (entry.path().extension() == ".cpp") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> texts;
    for (const fs::path& source : sources)
        for (std::string& t : nameLabelTexts(source))
            texts.push_back(std::move(t));
    return texts;
}

} // namespace voicetest
