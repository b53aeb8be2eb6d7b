/*
 * Turns a single-string command line into UTF-8 arguments. SplitCommandLine applies the quoting
 * and backslash rules. ProgramArguments first tries to recognise an unquoted program path that
 * contains spaces by testing growing prefixes of the line against the file system, then lets
 * SplitCommandLine split what follows.
 */
#include "engine/command_line.h"

#include <filesystem>

#include "app/strings.h"

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::wstring_view line) {
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    if (at == line.size()) {
        return arguments;
    }
    std::wstring program;
    // A quoted program name ends at the next quote with no escape handling; if that quote is
    // missing, the rest of the line becomes the name.
    if (line[at] == L'"') {
        size_t close = line.find(L'"', at + 1);
        size_t end = close == std::wstring_view::npos ? line.size() : close;
        program = line.substr(at + 1, end - at - 1);
        at = close == std::wstring_view::npos ? line.size() : close + 1;
    } else {
        while (at < line.size() && !IsBlank(line[at])) {
            program.push_back(line[at++]);
        }
    }
    arguments.push_back(WideToUtf8(program));

    for (;;) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        std::wstring argument;
        bool quoted = false;
        // Blanks inside quotes belong to the argument, so "a b" stays one argument; the quotes
        // themselves are dropped.
        while (at < line.size() && (quoted || !IsBlank(line[at]))) {
            if (line[at] == L'\\') {
                size_t slashes = 0;
                while (at < line.size() && line[at] == L'\\') {
                    ++slashes;
                    ++at;
                }
                if (at < line.size() && line[at] == L'"') {
                    // For example, three backslashes before a quote give one backslash and a
                    // literal quote. Four give two backslashes and leave the quote for the next
                    // pass to toggle quoting.
                    argument.append(slashes / 2, L'\\');
                    if (slashes % 2 == 1) {
                        argument.push_back(L'"');
                        ++at;
                    }
                } else {
                    argument.append(slashes, L'\\');
                }
            } else if (line[at] == L'"') {
                // Outside quotes a doubled quote just toggles twice, so it adds nothing; only
                // inside quotes does it yield one literal quote.
                if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                    argument.push_back(L'"');
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                argument.push_back(line[at++]);
            }
        }
        arguments.push_back(WideToUtf8(argument));
    }
    return arguments;
}

std::vector<std::string> ProgramArguments(std::wstring_view line) {
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    size_t firstBlank = at;
    while (firstBlank < line.size() && !IsBlank(line[firstBlank])) {
        ++firstBlank;
    }
    std::wstring_view first = line.substr(at, firstBlank - at);
    std::error_code error;
    // The ordinary split is used for an empty or quoted line, a first word with no '/', or a first
    // word that already exists.
    if (at == line.size() || line[at] == L'"' || first.find(L'/') == std::wstring_view::npos ||
        std::filesystem::exists(WideToUtf8(std::wstring(first)), error)) {
        return SplitCommandLine(line);
    }
    // The first word alone was checked above, so the prefixes tried start at the next word end; a
    // quote stops the search because the prefix can no longer be a plain path.
    for (size_t end = firstBlank; end < line.size(); ++end) {
        if (line[end] == L'"') {
            break;
        }
        bool endsPrefix = !IsBlank(line[end]) && (end + 1 == line.size() || IsBlank(line[end + 1]));
        if (!endsPrefix) {
            continue;
        }
        std::wstring program(line.substr(at, end + 1 - at));
        if (std::filesystem::is_regular_file(WideToUtf8(program), error)) {
            // The rest splits as arguments do, behind a stand-in for the program.
            std::vector<std::string> arguments =
                SplitCommandLine(L"-" + std::wstring(line.substr(end + 1)));
            arguments.front() = WideToUtf8(program);
            return arguments;
        }
    }
    return SplitCommandLine(line);
}
