#pragma once
// Shared steps of the tunnel mode tests: a recorder of the connection stages, a module folder
// holding copies of the real helper programs, and the helpers' processes as the system sees
// them.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/connect_stage_receiver.h"
#include "engine/tunnel_engine.h"
#include "engine_test_support.h"
#include "platform/program_names.h"
#include "proxy_test_support.h"
#include "webapi/connect_answer.h"

namespace test_support {

struct ReportedStage {
    int32_t stage;
    int64_t detail;
    bool posted;
    bool operator==(const ReportedStage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReportedStage& reported) {
    return out << (reported.posted ? "post " : "send ") << reported.stage << "/" << reported.detail;
}

// Sent (S) and posted (P) stages in the order reported.
inline ReportedStage S(int32_t stage, int64_t detail = 0) {
    return {stage, detail, false};
}
inline ReportedStage P(int32_t stage, int64_t detail = 0) {
    return {stage, detail, true};
}

class StageRecorder : public ConnectStageReceiver {
public:
    void SendConnectStage(int32_t stage, int64_t detail) override { Add({stage, detail, false}); }
    void PostConnectStage(int32_t stage, int64_t detail) override { Add({stage, detail, true}); }

    std::vector<ReportedStage> Stages() {
        std::lock_guard lock(mutex_);
        return stages_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        stages_.clear();
    }
    // Waits (bounded) until `wanted` has been reported.
    bool WaitFor(ReportedStage wanted, int limitMs = 10000) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
            return std::find(stages_.begin(), stages_.end(), wanted) != stages_.end();
        });
    }

private:
    void Add(ReportedStage stage) {
        std::lock_guard lock(mutex_);
        stages_.push_back(stage);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReportedStage> stages_;
};

namespace names = platform::program_names;

// The helpers the build placed in its module folder.
inline std::filesystem::path BuiltHelper(const wchar_t* program) {
    return std::filesystem::path(TERVANE_HELPER_FOLDER) / WideToUtf8(program);
}

// Processes whose program file is `path`.
inline std::vector<int> ProcessesOf(const std::filesystem::path& path) {
    std::vector<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (!error && exe == path) {
            pids.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return pids;
}

// A process's arguments, program first.
inline std::vector<std::string> ArgumentsOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(file, argument, '\0')) {
        arguments.push_back(argument);
    }
    return arguments;
}

inline ObfsSettings Obfs(int32_t port, const std::wstring& secret,
                         const std::wstring& method = L"aes-256-cfb") {
    ObfsSettings settings;
    settings.obfProt = port;
    settings.obfSecret = secret;
    settings.method = method;
    return settings;
}

// The parameters of a node reached without a bridge.
inline ConnectAnswer DirectAnswer(const std::wstring& host, const ObfsSettings& node) {
    ConnectAnswer answer;
    answer.host = host;
    answer.confuse.push_back(node);
    return answer;
}

// A module folder (which is also the temp folder) with copies of the chosen real helpers, and
// a system proxy that starts direct. No helper is left running afterwards.
class TunnelModeTest : public SystemProxyTest {
protected:
    void SetUp() override {
        SystemProxyTest::SetUp();
        for (const wchar_t* helper : {names::kTunnel, names::kSocksClient, names::kHttpProxy}) {
            if (!std::filesystem::exists(BuiltHelper(helper))) {
                GTEST_SKIP() << "build the tervane_module_archives target first";
            }
        }
    }
    void TearDown() override {
        engine_.Stop();
        for (const wchar_t* helper : {names::kTunnel, names::kSocksClient, names::kHttpProxy}) {
            EXPECT_TRUE(engine_test::WaitUntil([&] { return Running(helper).empty(); }))
                << WideToUtf8(helper) << " left running";
        }
        SystemProxyTest::TearDown();
    }

    void Install(const wchar_t* helper) {
        std::filesystem::path target = Helper(helper);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(BuiltHelper(helper), target);
    }
    // A program that is not the helper, installed under its name.
    void InstallInstead(const wchar_t* helper, const std::filesystem::path& program) {
        std::filesystem::path target = Helper(helper);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(program, target);
    }
    void InstallAll() {
        Install(names::kTunnel);
        Install(names::kSocksClient);
        Install(names::kHttpProxy);
    }

    std::filesystem::path Helper(const wchar_t* helper) const {
        return ModulePath(WideToUtf8(helper));
    }
    std::vector<int> Running(const wchar_t* helper) const { return ProcessesOf(Helper(helper)); }
    std::string SettingsFile(const char* name) const { return ReadTextFile(ModulePath(name)); }

    StageRecorder stages_;
    TunnelEngine engine_{stages_};
};

}  // namespace test_support
