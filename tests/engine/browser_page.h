#pragma once
// A real browser loading a loopback page through whatever proxy a PAC file names: the page
// server and the headless Chromium run the browser tests share.

#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "pac_test_support.h"

namespace test_support {

inline constexpr char kChromium[] = "/usr/bin/chromium";

// Answers every request on a loopback port with a page that shows `marker`. Requests that
// come through a proxy keep their absolute target, so every target is the page.
struct PageServer {
    explicit PageServer(std::string marker) {
        server.Get(".*", [marker](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>" + marker + "</body></html>", "text/html");
        });
        port = server.bind_to_any_port("127.0.0.1");
        if (port > 0) {
            thread = std::thread([this] { server.listen_after_bind(); });
        }
    }
    ~PageServer() {
        server.stop();
        if (thread.joinable()) {
            thread.join();
        }
    }
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    httplib::Server server;
    int port = -1;
    std::thread thread;
};

// Loads `pageUrl` in headless Chromium that follows the PAC file at `pacUrl`, with a fresh
// profile under `work`, and waits (at most 90 s) for it to end. The browser's exit code, or
// -1; `shown` gets the page as the browser rendered it, with anything else it printed.
inline int LoadInChromium(const std::filesystem::path& work, const std::string& pacUrl,
                          const std::string& pageUrl, std::string& shown) {
    std::filesystem::create_directories(work / "profile");
    ChildProcess browser(
        kChromium,
        {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--user-data-dir=" + (work / "profile").string(),
         "--proxy-pac-url=" + pacUrl, "--dump-dom", pageUrl},
        (work / "browser.out").string());
    const int exitCode = browser.WaitForExit(90000);
    shown = ReadTextFile(work / "browser.out");
    return exitCode;
}

}  // namespace test_support
