// The parallel measurement of every web server and domain. Each entry gets a thread of its
// own; the threads share one state object with the waiting caller, so a thread that is still
// waiting for its server when the caller has given up writes only into that object.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"
#include "webapi/answer_reader.h"
#include "webapi/http_transport.h"
#include "webapi/request_envelope.h"
#include "webapi/shared_server_list.h"
#include "webapi/web_server_selection.h"

namespace {

// Start-up must not wait for ever on a server that accepts and never answers: after this the
// entries still outstanding count as silent. Each probe request gives up after the same time,
// so that no probe thread outlives the wait by more than a moment.
constexpr int32_t kProbeLimitSeconds = 60;
constexpr auto kProbeWaitLimit = std::chrono::seconds(kProbeLimitSeconds);

struct Measurement {
    std::optional<int32_t> delay;  // written when measured
    bool answered = false;
};

struct ProbeState {
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;
    std::vector<Measurement> results;  // web servers first, then domains
    bool upgradeMode = false;
    UpgradeAnswer upgradeStart;            // what the caller's record held, the base of every parse
    std::optional<UpgradeAnswer> upgrade;  // the first complete answer
};

void ProbeHead(const std::wstring& baseUrl, Measurement& result) {
    const uint32_t started = platform::TickCount();
    std::wstring body;
    const int32_t status = HttpRequest(baseUrl, &body, L"HEAD", kProbeLimitSeconds);
    result.delay = static_cast<int32_t>(platform::TickCount() - started);
    result.answered = status >= 200 && status <= 399;
}

void ProbeUpgrade(const std::wstring& baseUrl, ProbeState& state, Measurement& result) {
    ApiResponse response;
    if (!Upgrade(baseUrl, kProbeLimitSeconds, response)) {
        return;
    }
    result.delay = response.elapsed;
    result.answered = true;
    std::string plain;
    UpgradeAnswer answer;
    {
        std::lock_guard lock(state.mutex);
        answer = state.upgradeStart;
    }
    if (DecipherResponse(response, plain) && ParseUpgradeAnswer(std::move(plain), answer)) {
        std::lock_guard lock(state.mutex);
        if (!state.upgrade) {
            state.upgrade = std::move(answer);
        }
    }
}

void RunProbe(const std::shared_ptr<ProbeState>& state, size_t slot, const std::wstring& url) {
    Measurement result;
    if (state->upgradeMode) {
        ProbeUpgrade(url, *state, result);
    } else {
        ProbeHead(url, result);
    }
    std::lock_guard lock(state->mutex);
    state->results[slot] = result;
    --state->running;
    state->finished.notify_all();
}

// Starts every probe and waits for them (bounded); gives each entry's measurement.
std::vector<Measurement> MeasureAll(const std::vector<std::wstring>& urls, UpgradeAnswer* upgrade) {
    auto state = std::make_shared<ProbeState>();
    state->results.resize(urls.size());
    state->upgradeMode = upgrade != nullptr;
    if (upgrade != nullptr) {
        state->upgradeStart = *upgrade;
    }
    for (size_t slot = 0; slot < urls.size(); ++slot) {
        {
            std::lock_guard lock(state->mutex);
            ++state->running;
        }
        const platform::Thread thread = platform::Thread::Start(
            [state, slot, url = urls[slot]] { RunProbe(state, slot, url); });
        if (!thread.IsValid()) {
            std::lock_guard lock(state->mutex);
            --state->running;
        }
    }
    std::unique_lock lock(state->mutex);
    state->finished.wait_for(lock, kProbeWaitLimit, [&state] { return state->running == 0; });
    if (upgrade != nullptr && state->upgrade) {
        *upgrade = *state->upgrade;
    }
    return state->results;
}

template <typename Entry>
bool RecordMeasurements(SharedServerList<Entry>& list, const std::vector<Entry>& entries,
                        const std::vector<Measurement>& results, size_t first) {
    bool anyAnswered = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Measurement& result = results[first + i];
        if (result.delay) {
            list.RecordDelay(entries[i], *result.delay);
        }
        anyAnswered = anyAnswered || result.answered;
    }
    if (anyAnswered) {
        list.SortByDelay();
    }
    return anyAnswered;
}

}  // namespace

bool ProbeWebServers(UpgradeAnswer* upgrade) {
    const std::vector<WebServerEntry> servers = CurrentWebServers().Copy();
    const std::vector<DomainEntry> domains = CurrentDomains().Copy();
    std::vector<std::wstring> urls;
    for (const WebServerEntry& server : servers) {
        urls.push_back(BaseUrl(server));
    }
    for (const DomainEntry& domain : domains) {
        urls.push_back(domain.url);
    }
    const std::vector<Measurement> results = MeasureAll(urls, upgrade);
    const bool serverAnswered = RecordMeasurements(CurrentWebServers(), servers, results, 0);
    const bool domainAnswered =
        RecordMeasurements(CurrentDomains(), domains, results, servers.size());
    if (!serverAnswered) {
        if (!domainAnswered) {
            return false;
        }
        CurrentWebServers().Assign(WebServersFromDomains(CurrentDomains().Copy()));
    }
    if (!domainAnswered) {
        CurrentDomains().Assign(DomainsFromWebServers(CurrentWebServers().Copy()));
    }
    return true;
}
