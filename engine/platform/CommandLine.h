#pragma once
// The command line in the usual forms (`--name VALUE`, `--name=VALUE`, `-h`), read by getopt_long from
// a table of options; the same table writes the --help text.

#include <functional>
#include <string>
#include <vector>

namespace vt {

struct CommandOption {
    // Returns an error text for a value it refuses, else an empty string.
    using Apply = std::function<std::string(const std::string& value)>;
    std::string name;      // "script" for --script
    std::string valueName; // "FILE", "DIR", "N"; empty for a switch that takes no value
    std::string help;      // one line for --help
    Apply apply;
};

// A switch that sets `target`.
CommandOption switchOption(std::string name, std::string help, bool& target);
// An option whose value is kept as it is in `target`; an empty value is refused.
CommandOption valueOption(std::string name, std::string valueName, std::string help, std::string& target);

// Applies every option on the command line in order. Returns false with `error` set for an unknown
// option, a missing or empty value, a value an option refuses, a value given to a switch, or a word
// that is not an option. `-h` is short for the option named "help".
bool parseCommandLine(int argc, const char* const* argv, const std::vector<CommandOption>& options,
                      std::string* error);

// "usage: PROGRAM [OPTION]..." with `summary` below it and one aligned line an option.
std::string commandLineHelp(const std::string& programName, const std::string& summary,
                            const std::vector<CommandOption>& options);

} // namespace vt
