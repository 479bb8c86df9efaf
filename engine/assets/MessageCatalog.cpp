/*
 * Turns the bytes of a compiled gettext catalogue into a hash map from source text to translation,
 * keeping the entry with an empty source apart as the header. A small reader handles both byte
 * orders and checks offsets, and parse() gives up at the first bad string instead of returning a
 * partial catalogue. The result holds its own copies of the strings.
 */
#include "engine/assets/MessageCatalog.h"

#include <cstdint>

namespace vt {
namespace {

// The file's first word tells its byte order: bytes DE 12 04 95 read low byte first give kMagic,
// and the reverse order gives kSwappedMagic.
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;

class Reader {
  public:
    Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    std::optional<uint32_t> word(size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint32_t>(static_cast<unsigned char>(bytes_[offset + i]));
            v |= swapped_ ? byte << (8 * (3 - i)) : byte << (8 * i);
        }
        return v;
    }

    // The string whose length and offset are stored at `entry` in a string table.
    std::optional<std::string_view> string(size_t entry) const {
        const auto length = word(entry), offset = word(entry + 4);
        // The `<=` demands one byte beyond the text, for its closing NUL: in 100 bytes, a string
        // at offset 95 may have length 4 but not 5.
        if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset <= *length)
            return std::nullopt;
        return bytes_.substr(*offset, *length);
    }

  private:
    std::string_view bytes_;
    bool swapped_;
};

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

} // namespace

std::optional<MessageCatalog> MessageCatalog::parse(std::string_view bytes, std::string* error) {
    const std::optional<uint32_t> magic = Reader(bytes, false).word(0);
    if (!magic || (*magic != kMagic && *magic != kSwappedMagic)) {
        fail(error, "not a compiled message catalogue (.mo)");
        return std::nullopt;
    }
    const Reader reader(bytes, *magic == kSwappedMagic);
    const auto count = reader.word(8), sources = reader.word(12), translations = reader.word(16);
    // An entry takes 8 bytes in each table, so a count above size / 8 cannot be genuine and is
    // refused before the loop.
    if (!count || !sources || !translations || *count > bytes.size() / 8) {
        fail(error, "a message catalogue cut short");
        return std::nullopt;
    }
    MessageCatalog catalog;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto source = reader.string(*sources + size_t{8} * i);
        const auto translation = reader.string(*translations + size_t{8} * i);
        if (!source || !translation) {
            fail(error, "a message catalogue whose strings lie outside the file");
            return std::nullopt;
        }
        // A plural entry holds its forms separated by NULs: the singular form and the first translation.
        const std::string_view key = source->substr(0, source->find('\0'));
        // Without a NUL, find() gives npos and substr() keeps the whole string. An empty
        // translation is not stored, so find() reports it as missing, and emplace keeps the first
        // of two equal keys.
        const std::string_view text = translation->substr(0, translation->find('\0'));
        if (key.empty())
            catalog.header_ = std::string(text);
        else if (!text.empty())
            catalog.messages_.emplace(std::string(key), std::string(text));
    }
    return catalog;
}

// The pointer refers to a string inside the catalogue and must not outlive it.
const std::string* MessageCatalog::find(std::string_view source) const {
    const auto found = messages_.find(std::string(source));
    return found == messages_.end() ? nullptr : &found->second;
}

std::string MessageCatalog::header(std::string_view field) const {
    // The colon is part of the match, so "Language" does not pick up a "Language-Team" line. Case
    // matters.
    const std::string key = std::string(field) + ":";
    size_t start = 0;
    while (start < header_.size()) {
        size_t end = header_.find('\n', start);
        // The last line may lack a newline and then runs to the end of the header.
        if (end == std::string::npos) end = header_.size();
        const std::string_view line(header_.data() + start, end - start);
        if (line.substr(0, key.size()) == key) {
            std::string_view value = line.substr(key.size());
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
        start = end + 1;
    }
    return {};
}

} // namespace vt
