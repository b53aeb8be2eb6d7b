#pragma once
// Command lines are written as one string, as Windows programs take them; children are
// started from an argument list, never through a shell.

#include <string>
#include <string_view>
#include <vector>

// Splits by the Windows rules: white space separates; double quotes group (a doubled quote
// inside quotes is a literal quote); backslashes are literal except before a quote, where 2n
// of them give n and a quoting quote, 2n+1 give n and a literal quote. The program name (the
// first argument) ends at its closing quote or the first white space, backslashes literal.
// Arguments come back as UTF-8.
std::vector<std::string> SplitCommandLine(std::wstring_view commandLine);

// The arguments of a program's command line. An unquoted program path may hold spaces, as a
// module folder may ("/opt/my apps/ovpn --config x"): as the system these command lines were
// written for does, the shortest part of the line ending at a blank that names an existing file
// is then taken as the program; when none does, the line splits as above.
std::vector<std::string> ProgramArguments(std::wstring_view commandLine);
