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

} // namespace

std::vector<std::string> nameLabelTexts(const fs::path& source) {
    static const std::regex label(R"x((?:\.label\s*=|showNameLabel\s*\()\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+))x");
    const std::string text = readWithoutComments(source);
    std::vector<std::string> texts;
    for (std::sregex_iterator it(text.begin(), text.end(), label), end; it != end; ++it)
        texts.push_back(joinedLiterals((*it)[1].str()));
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
