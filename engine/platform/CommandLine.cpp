/*
 * Hands a table of options to getopt_long, words the errors itself and lays the same table out as
 * help text. Each option's code is kFirstCode plus its index, so a code the scan returns leads
 * straight back to its entry. Values are applied as they are read, so options ahead of an error
 * have already taken effect when parsing returns false. The scan's state lives in getopt's
 * globals, so two parses must not overlap.
 */
#include "engine/platform/CommandLine.h"

#include <getopt.h>

#include <algorithm>

namespace vt {

namespace {

// getopt_long's code for the option at `index`, clear of every short option character.
constexpr int kFirstCode = 256;

std::string flagOf(const CommandOption& option) {
    return "--" + option.name;
}

std::string valueError(const CommandOption& option, const std::string& value) {
    if (value.empty()) return flagOf(option) + " needs " + option.valueName + ", not an empty value";
    return option.apply ? option.apply(value) : std::string();
}

// A word getopt_long did not take: an unknown name, or the start of more than one.
std::string unknownLongOption(const std::string& word, const std::vector<CommandOption>& options) {
    const std::string given = word.substr(0, word.find('='));
    std::string matches;
    int count = 0;
    for (const auto& option : options) {
        // A bare `--` would be the start of every flag, hence the size check. With options script
        // and shots, `--s` matches both and the message lists them.
        if (given.size() > 2 && flagOf(option).rfind(given, 0) == 0) {
            matches += (count++ ? ", " : "") + flagOf(option);
        }
    }
    if (count > 1) return "'" + given + "' could be any of " + matches;
    return "unknown option '" + given + "'";
}

} // namespace

CommandOption switchOption(std::string name, std::string help, bool& target) {
    // The lambda holds a reference, so `target` must outlive the option.
    return {std::move(name), "", std::move(help), [&target](const std::string&) {
                target = true;
                return std::string();
            }};
}

CommandOption valueOption(std::string name, std::string valueName, std::string help, std::string& target) {
    return {std::move(name), std::move(valueName), std::move(help), [&target](const std::string& value) {
                target = value;
                return std::string();
            }};
}

bool parseCommandLine(int argc, const char* const* argv, const std::vector<CommandOption>& options,
                      std::string* error) {
    std::vector<option> table;
    int helpCode = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        const int code = kFirstCode + static_cast<int>(i);
        // The entries point into the names held by `options`, which must stay unchanged during the
        // scan. The null flag pointer makes getopt_long return the code.
        table.push_back({options[i].name.c_str(),
                         options[i].valueName.empty() ? no_argument : required_argument, nullptr, code});
        if (options[i].name == "help") helpCode = code;
    }
    table.push_back({nullptr, 0, nullptr, 0});
    // getopt_long reorders the pointers (never the words), so it gets a copy of the array.
    std::vector<char*> words;
    for (int i = 0; i < argc; ++i)
        words.push_back(const_cast<char*>(argv[i]));
    words.push_back(nullptr);
    const auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    optind = 0; // starts the scan afresh, also for a second command line in one process
    opterr = 0; // the messages are ours
    // The leading colon makes a missing value come back as ':' instead of '?'. Without a help
    // option `h` is left out, so `-h` is reported as unknown.
    const std::string shortOptions = helpCode ? ":h" : ":";
    for (;;) {
        int index = -1;
        int code = getopt_long(argc, words.data(), shortOptions.c_str(), table.data(), &index);
        if (code == -1) break;
        if (code == 'h') code = helpCode;
        if (code == ':') {
            const size_t missing = static_cast<size_t>(optopt - kFirstCode);
            if (missing < options.size())
                return fail(flagOf(options[missing]) + " needs a value: " + options[missing].valueName);
            return fail(std::string(words[optind - 1]) + " needs a value");
        }
        if (code == '?') {
            // optopt tells the cases apart: an option's code when a switch was given a value, the
            // character for an unknown short option, 0 for an unknown or ambiguous long one.
            const size_t given = static_cast<size_t>(optopt - kFirstCode);
            if (optopt >= kFirstCode && given < options.size())
                return fail(flagOf(options[given]) + " takes no value");
            if (optopt && optopt < kFirstCode)
                return fail("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
            return fail(unknownLongOption(words[optind - 1], options));
        }
        const CommandOption& chosen = options[static_cast<size_t>(code - kFirstCode)];
        // optarg is null for a switch, and a string cannot be built from null.
        const std::string value = chosen.valueName.empty() ? std::string() : std::string(optarg);
        const std::string refused = chosen.valueName.empty()
                                        ? (chosen.apply ? chosen.apply(value) : std::string())
                                        : valueError(chosen, value);
        if (!refused.empty()) return fail(refused);
    }
    // By default getopt_long moves plain words behind the options, so they are noticed only here,
    // after the options were applied.
    if (optind < argc)
        return fail("unexpected argument '" + std::string(words[optind]) + "' (options begin with --)");
    return true;
}

std::string commandLineHelp(const std::string& programName, const std::string& summary,
                            const std::vector<CommandOption>& options) {
    const auto left = [](const CommandOption& option) {
        std::string text = (option.name == "help" ? "  -h, --" : "      --") + option.name;
        if (!option.valueName.empty()) text += " " + option.valueName;
        return text;
    };
    size_t width = 0;
    for (const auto& option : options)
        width = std::max(width, left(option).size());
    std::string text = "usage: " + programName + " [OPTION]...\n" + summary + "\n\n";
    for (const auto& option : options) {
        const std::string head = left(option);
        // No head is longer than `width`, so the padding is at least two spaces: with a widest
        // head of 19, one of 12 gets 9 and both help texts start at column 21.
        text += head + std::string(width + 2 - head.size(), ' ') + option.help + "\n";
    }
    return text;
}

} // namespace vt
