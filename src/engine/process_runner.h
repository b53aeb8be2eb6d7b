#pragma once
// Short-lived helper programs: run to the end, run in the background, end by name.

#include <cstdint>
#include <string>

// Runs the command and returns all it printed (output and error), "" when it could not be
// started. Blocks until the child closes its output. `showWindow` is kept for callers; the
// children here never have a window.
std::wstring RunAndCapture(const std::wstring& commandLine, int showWindow);

// Runs the command to its end on a worker thread, in `workingDirectory` when that is not
// empty, and ignores its output. True when the worker started.
bool RunDetached(const std::wstring& commandLine, const std::wstring& workingDirectory);

// Ends every process whose program file is named `names` and lies under the module or program
// folder (a system program of the same name is never touched). A comma list is handled name by
// name and gives true. Otherwise true when at least one process was ended.
bool KillProcessesByName(const std::string& names);
bool KillProcessesByName(const std::wstring& names);

// Asks every process KillProcessesByName(name) would end to end by itself (so that it can
// take back what it changed, such as routes), and ends those still running after graceMs at
// once.
void EndProcessesGently(const std::string& name, uint32_t graceMs);
