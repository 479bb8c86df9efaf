#pragma once
// A translation table in gettext's compiled form (".mo", as msgfmt writes it): source text to
// translated text. Only plain messages; plural forms keep their first form.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vt {

class MessageCatalog {
  public:
    // Reads a ".mo" file's bytes; nothing (and the reason in `error`) when they are not one.
    static std::optional<MessageCatalog> parse(std::string_view bytes, std::string* error = nullptr);

    // The translation of `source`; null when the catalogue has none (or an empty one).
    const std::string* find(std::string_view source) const;
    size_t size() const { return messages_.size(); }
    // A header field ("Language", "Plural-Forms", ...); empty when missing.
    std::string header(std::string_view field) const;

  private:
    std::unordered_map<std::string, std::string> messages_;
    std::string header_;
};

} // namespace vt
