#include "engine/process_runner.h"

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

}  // namespace

std::wstring RunAndCapture(const std::wstring& commandLine, int /*showWindow*/) {
    std::string output;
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
    if (names.find(',') != std::string::npos) {
        std::vector<std::string> pieces;
        SplitAny(names, ",", pieces);
        for (const std::string& name : pieces) {
            KillProcessesByName(name);
        }
        return true;
    }
    // Helpers run from the module folder (downloaded) or the program folder (shipped).
    const std::string moduleFolder = CanonicalFolder(ModuleFolder());
    const std::string programFolder = CanonicalFolder(ProgramFolder());
    if (names.empty() || moduleFolder.empty()) {
        return false;
    }
    bool ended = false;
    for (const platform::RunningProcess& process : platform::ListProcesses()) {
        const std::string& path = process.executable;
        bool underModule = path.starts_with(moduleFolder) ||
                           (!programFolder.empty() && path.starts_with(programFolder));
        size_t slash = path.rfind('/');
        bool sameName = path.compare(slash + 1, std::string::npos, names) == 0;
        if (underModule && sameName && platform::TerminateProcess(process.pid)) {
            ended = true;
        }
    }
    return ended;
}

bool KillProcessesByName(const std::wstring& names) {
    return KillProcessesByName(WideToOem(names));
}
