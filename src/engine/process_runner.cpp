/*
 * Runs helper programs through the platform child-process layer with their output capped, and
 * finds helper processes by program file name to end them. Only processes whose executable lies
 * under the canonical module or program folder match. Command lines become argument lists through
 * ProgramArguments.
 */
#include "engine/process_runner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/command_line.h"
#include "platform/child_process.h"
#include "platform/process_list.h"
#include "platform/thread.h"

namespace {

// A runaway child must not fill the client's memory; what callers look for comes early.
constexpr size_t kCaptureLimit = 64u << 20;

// weakly_canonical resolves "..", "." and links in the part that exists; on error the raw folder
// is used. The trailing "/" keeps "/opt/app" from matching "/opt/app2/helper".
std::string CanonicalFolder(const std::wstring& wideFolder) {
    std::string folder = WideToUtf8(wideFolder);
    if (folder.empty()) {
        return folder;
    }
    std::error_code ignored;
    std::string canonical = std::filesystem::weakly_canonical(folder, ignored).string();
    if (!canonical.empty() && canonical.back() != '/') {
        canonical.push_back('/');
    }
    return canonical.empty() ? folder : canonical;
}

// The running processes whose program file is named `name` and lies under the module folder
// (a downloaded helper) or the program folder (a shipped one).
std::vector<int> HelperProcesses(const std::string& name) {
    std::vector<int> pids;
    const std::string moduleFolder = CanonicalFolder(ModuleFolder());
    const std::string programFolder = CanonicalFolder(ProgramFolder());
    // No module folder means no match at all; an empty program folder only drops that folder.
    if (name.empty() || moduleFolder.empty()) {
        return pids;
    }
    for (const platform::RunningProcess& process : platform::ListProcesses()) {
        const std::string& path = process.executable;
        size_t slash = path.rfind('/');
        bool underFolders = path.starts_with(moduleFolder) ||
                            (!programFolder.empty() && path.starts_with(programFolder));
        // The file name after the last "/" must equal `name` exactly, case included.
        if (underFolders && path.compare(slash + 1, std::string::npos, name) == 0) {
            pids.push_back(process.pid);
        }
    }
    return pids;
}

}  // namespace

std::wstring RunAndCapture(const std::wstring& commandLine, int /*showWindow*/) {
    std::string output;
    // A nonzero result from RunToEnd gives "" even when the child printed something.
    if (platform::RunToEnd(ProgramArguments(commandLine), "", kCaptureLimit, output) != 0) {
        return L"";
    }
    return AnsiToWide(output);
}

bool RunDetached(const std::wstring& commandLine, const std::wstring& workingDirectory) {
    platform::Thread worker = platform::Thread::Start(
        [argv = ProgramArguments(commandLine), folder = WideToUtf8(workingDirectory)] {
            std::string ignored;
            platform::RunToEnd(argv, folder, kCaptureLimit, ignored);
        });
    return worker.IsValid();
}

bool KillProcessesByName(const std::string& names) {
    // Each name is handled on its own; the pieces' results are ignored and the list gives true.
    if (names.find(',') != std::string::npos) {
        std::vector<std::string> pieces;
        SplitAny(names, ",", pieces);
        for (const std::string& name : pieces) {
            KillProcessesByName(name);
        }
        return true;
    }
    bool ended = false;
    for (int pid : HelperProcesses(names)) {
        // TerminateProcess comes first so that the || never skips it once one process has ended.
        ended = platform::TerminateProcess(pid) || ended;
    }
    return ended;
}

void EndProcessesGently(const std::string& name, uint32_t graceMs) {
    std::vector<int> pids = HelperProcesses(name);
    // All are asked before any is waited for, so the processes wind down together.
    for (int pid : pids) {
        platform::RequestProcessEnd(pid);
    }
    // One deadline for all: with graceMs 3000, a first process taking 2000 leaves the next only
    // 1000.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    for (int pid : pids) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!platform::WaitForProcessEnd(
                pid, static_cast<uint32_t>(std::max<int64_t>(left.count(), 0)))) {
            platform::TerminateProcess(pid);
        }
    }
}

bool KillProcessesByName(const std::wstring& names) {
    // Converted to the OEM encoding, then matched as the narrow overload does.
    return KillProcessesByName(WideToOem(names));
}
