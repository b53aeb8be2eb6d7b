// Download and unpack of module archives from tervane-sim: the client's download job against
// curl plus unzip doing the same, and the client's peak resident memory after each archive.
//
//   module_bench [rounds] <archive.zip>...
//
// Archives are served from their own folders; give a small one first and a large one after to
// see whether the peak grows with the archive.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "modules/download_job.h"
#include "support/service_sim.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The highest resident memory of this process so far, in KiB.
long PeakResidentKb() {
    // Reads VmHWM, the kernel's high-water mark of resident memory. Nothing here resets it, so
    // each printed peak covers every archive handled so far; -1 means the line was not found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of "VmHWM:"; atol then skips the padding and stops at the "
            // kB" unit, so "VmHWM:   20480 kB" gives 20480.
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes the element at size/2 of the sorted copy: with the default 7 rounds that is the fourth
    // of seven, the true median; with 4 values it is the upper middle, index 2.
    return values[values.size() / 2];
}

template <class Work>
double TimeMs(Work work) {
    // steady_clock keeps the measured span free of system clock changes.
    auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int rounds = 7;
    // A positive number first is the round count; anything else, including 0, is taken as the
    // first archive.
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        rounds = std::atoi(argv[1]);
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: module_bench [rounds] <archive.zip>...\n");
        return 2;
    }
    std::printf("%-40s %10s %12s %10s %14s\n", "archive", "size KiB", "client ms", "curl+unzip",
                "client peak KiB");
    for (int i = first; i < argc; ++i) {
        const fs::path archive = fs::absolute(argv[i]);
        if (!fs::is_regular_file(archive)) {
            std::fprintf(stderr, "no archive at %s\n", archive.c_str());
            return 1;
        }
        // A fresh simulator per archive serves that archive's own folder as its downloads folder,
        // which the client reaches under /client/.
        test_support::ServiceSim sim(
            test_support::ServiceSim::HttpListener("web"),
            "<downloads folder=\"" + archive.parent_path().string() + "\"/>");
        if (!sim.Running()) {
            std::fprintf(stderr, "the simulator did not start: %s\n", sim.Error().c_str());
            return 1;
        }
        const std::string url = sim.BaseUrl("web") + "/client/" + archive.filename().string();
        test_support::TempFolder work;
        std::vector<double> client;
        std::vector<double> plain;
        for (int round = 0; round < rounds; ++round) {
            // Each round unpacks into its own client<n> folder, so no round finds the files of an
            // earlier one.
            const fs::path modules = work.Path() / ("client" + std::to_string(round));
            const fs::path temp = work.Path() / "temp";
            fs::create_directories(temp);
            SetProcessPaths(Utf8ToWide(modules.string()) + L"/", Utf8ToWide(temp.string()) + L"/");
            DownloadJob job;
            job.name = L"bench";
            job.urls = {Utf8ToWide(url)};
            job.target = ModuleFolder();
            // Creating the download file is inside the timed span, so the client's figure includes
            // it; a failed job ends the whole run rather than leaving a round out.
            client.push_back(TimeMs([&] {
                job.downloadFile = CreateDownloadFile(job.type, job.target, TempFolder(),
                                                      static_cast<uint32_t>(round));
                std::atomic<bool> busy{true};
                if (PerformDownloadJob(job, nullptr, busy) != kJobSucceeded) {
                    std::fprintf(stderr, "the client's job failed\n");
                    std::exit(1);
                }
            }));
            const fs::path unpacked = work.Path() / ("plain" + std::to_string(round));
            // The && chain stops at the first failing step, and curl -f turns an HTTP error into a
            // failing exit status.
            const std::string command = "curl -sf -o '" + (temp / "plain.zip").string() + "' '" +
                                        url + "' && unzip -q -o '" + (temp / "plain.zip").string() +
                                        "' -d '" + unpacked.string() + "' && rm '" +
                                        (temp / "plain.zip").string() + "'";
            plain.push_back(TimeMs([&] {
                if (std::system(command.c_str()) != 0) {
                    std::fprintf(stderr, "curl or unzip failed\n");
                    std::exit(1);
                }
            }));
            // Both unpacked trees are removed after each round so many rounds do not pile up on
            // disk.
            fs::remove_all(modules);
            fs::remove_all(unpacked);
        }
        // Size is truncated to whole KiB, e.g. 1,500,000 bytes prints 1464.
        std::printf("%-40s %10ju %12.1f %10.1f %14ld\n", archive.filename().c_str(),
                    static_cast<uintmax_t>(fs::file_size(archive) / 1024), Median(client),
                    Median(plain), PeakResidentKb());
    }
    return 0;
}
