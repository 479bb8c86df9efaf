/*
 * Collects the asset names written in C++ sources and manifest tables, and tells whether a file
 * looks like the type its extension claims. For sources, each file is read whole, LiteralScanner
 * pulls out its string literals, and isAssetName keeps those that can name a packaged file. Names
 * with %d stay as families until familyMember fills in a number. decodeProblem chooses a check by
 * extension and returns a reason, or an empty text when it finds no problem.
 */
#include "AssetScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace assetscan {
namespace {

// Written in lower case because isAssetName compares them with a lowered extension.
constexpr std::array<std::string_view, 6> kAssetExtensions = {".png", ".mp3", ".plist",
                                                              ".fnt", ".otf", ".ttf"};
constexpr std::array<std::string_view, 5> kSourceFolders = {"app", "screens", "activity", "crafts",
                                                            "services"};
constexpr std::size_t kMinMp3Bytes = 1024;
constexpr std::size_t kSyncSearchBytes = 4096;

// Walks the text once with a single cursor. Each step moves the cursor forward by at least one
// character, so the scan ends on broken sources too. The text is only viewed and must outlive the
// scanner.
class LiteralScanner {
  public:
    explicit LiteralScanner(std::string_view text) : text_(text) {}

    std::vector<std::string> run() {
        while (pos_ < text_.size())
            step();
        return literals_;
    }

  private:
    void step() {
        const char c = text_[pos_];
        // Comments and literals are each consumed whole, so a quote inside a comment opens nothing
        // and a // inside a string starts no comment.
        if (startsWith("//")) {
            skipPast("\n");
        } else if (startsWith("/*")) {
            skipPast("*/");
        } else if (c == '"') {
            readLiteral();
        } else if (c == '\'' && !followsDigit()) {
            skipQuoted('\'');
        } else {
            ++pos_;
        }
    }

    bool startsWith(std::string_view token) const { return text_.substr(pos_, token.size()) == token; }

    // Tells a digit separator from a character literal: in 1'000 the mark follows a digit and is
    // passed over as ordinary text.
    bool followsDigit() const {
        return pos_ > 0 && std::isdigit(static_cast<unsigned char>(text_[pos_ - 1]));
    }

    void skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, pos_ + 2);
        pos_ = found == std::string_view::npos ? text_.size() : found + end.size();
    }

    void skipQuoted(char quote) {
        // A newline also ends the literal, so an unclosed quote does not swallow the rest of the
        // source. A backslash skips the next character, which keeps '\'' in one piece.
        for (++pos_; pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\n'; ++pos_)
            if (text_[pos_] == '\\') ++pos_;
        ++pos_;
    }

    void readLiteral() {
        // The R was already passed as ordinary text when the quote is met, so the scanner looks
        // back for it.
        if (pos_ > 0 && text_[pos_ - 1] == 'R') {
            readRawLiteral();
            return;
        }
        std::string value;
        for (++pos_; pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n'; ++pos_) {
            // Drops the backslash and keeps the character after it, so an escaped quote becomes
            // part of the value and does not end it.
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
            value += text_[pos_];
        }
        ++pos_;
        literals_.push_back(std::move(value));
    }

    void readRawLiteral() {
        const std::size_t open = text_.find('(', pos_);
        if (open == std::string_view::npos) {
            pos_ = text_.size();
            return;
        }
        // Builds the end mark from the delimiter between the quote and the parenthesis: for
        // R"x(raw.plist)x" it is )x" and the value is raw.plist.
        std::string closing(1, ')');
        closing.append(text_.substr(pos_ + 1, open - pos_ - 1));
        closing.push_back('"');
        const std::size_t close = text_.find(closing, open);
        const std::size_t end = close == std::string_view::npos ? text_.size() : close;
        literals_.emplace_back(text_.substr(open + 1, end - open - 1));
        // An unclosed raw literal has its end at the text's size already, so adding the mark's
        // length must be capped.
        pos_ = std::min(text_.size(), end + closing.size());
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> literals_;
};

std::string lowerExtension(std::string_view name) {
    // A name such as .png counts as a stem without an extension here, so it gives an empty text.
    std::string extension = fs::path(std::string(name)).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Each percent sign must be followed by d: LS_BG_%d.png passes, while %s.png or a percent sign at
// the end fails. Names without one pass.
bool hasOnlyDecimalConversions(std::string_view name) {
    for (std::size_t at = name.find('%'); at != std::string_view::npos; at = name.find('%', at + 2))
        if (at + 1 >= name.size() || name[at + 1] != 'd') return false;
    return true;
}

std::string readFile(const fs::path& file) {
    // Opening at the end lets tellg give the size. A file that cannot be opened gives an empty
    // text, which decodeProblem reports as an empty file.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The caller must make sure that four bytes exist from this position. The cast to unsigned keeps
// bytes above 127 from spreading their sign over the higher bits.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string pngProblem(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature and the complete IHDR chunk (8 + 25), so the reads below at 12,
    // 16 and 20 stay inside. Checksums and picture data are not looked at.
    if (bytes.size() < 33 || bytes.substr(0, 8) != kSignature) return "not a PNG";
    if (bytes.substr(12, 4) != "IHDR") return "PNG without an IHDR chunk";
    if (bigEndian32(bytes, 16) == 0 || bigEndian32(bytes, 20) == 0) return "PNG of zero size";
    return {};
}

// Looks for eleven set bits and a layer field that is not zero. For FF FB the second byte has its
// top three bits set and layer bits 01, so it matches. The byte after the position must exist.
bool isFrameSync(std::string_view bytes, std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    const bool layerGiven = ((second >> 1) & 0x3) != 0;
    return first == 0xFF && (second & 0xE0) == 0xE0 && layerGiven;
}

// Gives the number of bytes to skip before the audio, or 0 without a tag. The size has seven bits
// in each byte, so 0, 0, 2, 1 means 2 * 128 + 1 = 257, and the 10-byte header comes on top.
std::size_t id3Length(std::string_view bytes) {
    if (bytes.size() < 10 || bytes.substr(0, 3) != "ID3") return 0;
    std::size_t size = 0;
    for (std::size_t i = 6; i < 10; ++i)
        size = (size << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7F);
    const bool footer = (static_cast<unsigned char>(bytes[5]) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

std::string mp3Problem(std::string_view bytes) {
    if (bytes.size() < kMinMp3Bytes) return "MP3 of only " + std::to_string(bytes.size()) + " bytes";
    const std::size_t start = id3Length(bytes);
    // The end stays one below the size because isFrameSync reads two bytes. If the tag claims to
    // reach past the file, the loop does not run and the file is refused.
    const std::size_t end = std::min(bytes.size() - 1, start + kSyncSearchBytes);
    for (std::size_t at = start; at < end; ++at)
        if (isFrameSync(bytes, at)) return {};
    return "no MP3 frame";
}

std::string textProblem(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return "not text";
    const bool blank =
        std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return std::isspace(c); });
    return blank ? "blank text" : std::string();
}

std::string outlineFontProblem(std::string_view bytes) {
    // The first entry needs its explicit length because it starts with a zero byte. A file shorter
    // than four bytes gives a shorter head and matches none.
    constexpr std::array<std::string_view, 4> kMagics = {std::string_view("\0\1\0\0", 4), "OTTO", "true",
                                                         "ttcf"};
    const std::string_view head = bytes.substr(0, 4);
    const bool known = std::find(kMagics.begin(), kMagics.end(), head) != kMagics.end();
    return known ? std::string() : "not a TrueType/OpenType font";
}

void addNamesFrom(const fs::path& file, std::set<std::string>& names) {
    for (auto& literal : stringLiterals(readFile(file)))
        if (isAssetName(literal)) names.insert(std::move(literal));
}

bool isSourceFile(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".cpp" || extension == ".h";
}

} // namespace

std::vector<std::string> stringLiterals(std::string_view source) {
    return LiteralScanner(source).run();
}

bool isAssetName(std::string_view literal) {
    const std::string extension = lowerExtension(literal);
    const bool known =
        std::find(kAssetExtensions.begin(), kAssetExtensions.end(), extension) != kAssetExtensions.end();
    const bool hasStem = literal.size() > extension.size();
    const bool plain =
        literal.find('/') == std::string_view::npos && literal.find('\n') == std::string_view::npos;
    return known && hasStem && plain && hasOnlyDecimalConversions(literal);
}

bool isFamily(std::string_view name) {
    return name.find("%d") != std::string_view::npos;
}

std::string familyMember(std::string_view family, int n) {
    std::string member(family);
    const std::string number = std::to_string(n);
    // The search goes on behind the inserted digits, so each %d is replaced once.
    for (std::size_t at = member.find("%d"); at != std::string::npos;
         at = member.find("%d", at + number.size()))
        member.replace(at, 2, number);
    return member;
}

std::set<std::string> sourceAssetNames(const fs::path& repo) {
    std::set<std::string> names;
    for (std::string_view folder : kSourceFolders) {
        const fs::path root = repo / folder;
        // A source folder that does not exist is passed over without a report.
        if (!fs::is_directory(root)) continue;
        for (const auto& item : fs::recursive_directory_iterator(root))
            if (item.is_regular_file() && isSourceFile(item.path())) addNamesFrom(item.path(), names);
    }
    if (fs::is_regular_file(repo / "main.cpp")) addNamesFrom(repo / "main.cpp", names);
    return names;
}

std::vector<ManifestName> manifestNames(const fs::path& manifestDir) {
    std::vector<fs::path> files;
    if (fs::is_directory(manifestDir))
        for (const auto& item : fs::directory_iterator(manifestDir))
            if (item.path().extension() == ".tsv") files.push_back(item.path());
    // Directory order is not specified, so sorting keeps the entries in the same order on each
    // run.
    std::sort(files.begin(), files.end());
    std::vector<ManifestName> names;
    for (const auto& file : files) {
        std::istringstream lines(readFile(file));
        std::string line;
        // Blank and comment lines are counted too, so the number in the entry's place matches the
        // line in the file.
        for (int number = 1; std::getline(lines, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            // The name is the text before the first tab, or the whole line if there is none.
            names.push_back(
                {line.substr(0, line.find('\t')), file.filename().string() + ":" + std::to_string(number)});
        }
    }
    return names;
}

std::string decodeProblem(const fs::path& file) {
    std::error_code error;
    // The error code overload reports a failed lookup as missing and does not throw.
    if (!fs::is_regular_file(file, error)) return "missing";
    const std::string bytes = readFile(file);
    if (bytes.empty()) return "empty file";
    const std::string extension = lowerExtension(file.filename().string());
    if (extension == ".png") return pngProblem(bytes);
    if (extension == ".mp3") return mp3Problem(bytes);
    if (extension == ".plist") return textProblem(bytes);
    if (extension == ".ttf" || extension == ".otf") return outlineFontProblem(bytes);
    // A .fnt file gets here once it is known not to be empty; its content is not checked.
    return {};
}

} // namespace assetscan
