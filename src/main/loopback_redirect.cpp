/*
 * Serves each redirect from its own loopback listener with two threads. The server thread answers
 * connections until one asks for the offer's secret path. The watcher thread waits for that, for
 * the lifetime to pass, or for EndLoopbackRedirects; it then interrupts the listener, joins the
 * server, closes the socket and removes the offer from the registry. The registry, guarded by
 * offersMutex, holds shared pointers so EndLoopbackRedirects can reach every open offer. Both
 * thread lambdas hold their own references, so an offer lives until its threads finish.
 */
#include "main/loopback_redirect.h"

#include <memory>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "app/strings.h"
#include "engine/pac_request.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/tcp_server.h"
#include "platform/thread.h"

namespace {

constexpr uint32_t kRequestTimeoutMs = 5000;
constexpr uint32_t kSendTimeoutMs = 5000;
constexpr size_t kReceiveChunk = 1024;

struct Offer {
    platform::TcpListener listener;
    std::string path;    // "/" and the token
    std::string target;  // the real link
    platform::Event ended{true};
    platform::Thread server;
    platform::Thread watcher;  // ends the offer; the offer is over when it has ended
};

std::mutex offersMutex;
std::vector<std::shared_ptr<Offer>>& Offers() {
    static std::vector<std::shared_ptr<Offer>> offers;
    return offers;
}

// Four values from std::random_device, each formatted as eight hex digits, give a 32-character
// token.
std::string RandomToken() {
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        token += WideToUtf8(FormatText(L"%08x", static_cast<unsigned>(source())));
    }
    return token;
}

// The request's target; empty when the client sent no complete GET within the time limit.
std::string ReceiveTarget(platform::TcpConnection& connection) {
    std::string received;
    char chunk[kReceiveChunk];
    const uint32_t start = platform::TickCount();
    // Each chunk is appended and the whole buffer parsed again, so a request split across several
    // reads still completes. The loop stops at kPacRequestHeadLimit bytes, after kRequestTimeoutMs
    // in total, on a closed or failed read, or on an unsupported request.
    while (received.size() < kPacRequestHeadLimit) {
        // Unsigned subtraction keeps the elapsed time right across a tick-counter wraparound. The
        // remaining budget goes to Receive; for example, 1200 ms spent leaves 3800 ms.
        const uint32_t spent = platform::TickCount() - start;
        if (spent >= kRequestTimeoutMs) {
            break;
        }
        const int count = connection.Receive(chunk, sizeof(chunk), kRequestTimeoutMs - spent);
        if (count <= 0) {
            break;
        }
        received.append(chunk, static_cast<size_t>(count));
        PacRequest request;
        const PacParseResult result = ParsePacRequest(received, request);
        if (result == PacParseResult::kComplete) {
            return request.method == PacMethod::kGet ? request.target : std::string();
        }
        if (result == PacParseResult::kNotSupported) {
            break;
        }
    }
    return std::string();
}

// Every reply has an empty body and tells the browser neither to cache it nor to keep the
// connection open.
void Reply(platform::TcpConnection& connection, std::string_view head) {
    std::string response(head);
    response += "Cache-Control: no-store\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    connection.SendAll(response.data(), response.size(), kSendTimeoutMs);
}

// Serves until the right path was asked for once, or the listener is interrupted.
void Serve(Offer& offer) {
    // Any other path gets a 404 and the loop keeps accepting, so a wrong request does not end the
    // offer. A null connection ends the loop.
    while (std::unique_ptr<platform::TcpConnection> connection = offer.listener.Accept()) {
        if (ReceiveTarget(*connection) == offer.path) {
            Reply(*connection, "HTTP/1.1 302 Found\r\nLocation: " + offer.target + "\r\n");
            break;
        }
        Reply(*connection, "HTTP/1.1 404 Not Found\r\n");
    }
    offer.ended.Set();
}

void Forget(const std::shared_ptr<Offer>& offer) {
    std::lock_guard lock(offersMutex);
    std::erase(Offers(), offer);
}

}  // namespace

std::wstring OfferLoopbackRedirect(const std::wstring& target, uint32_t lifetimeMs) {
    const std::string targetText = WideToUtf8(target);
    // A CR or LF would let the target break out of the Location header, so such targets are
    // refused.
    if (targetText.empty() || targetText.find_first_of("\r\n") != std::string::npos) {
        return std::wstring();
    }
    auto offer = std::make_shared<Offer>();
    if (!offer->listener.Listen(0)) {
        return std::wstring();
    }
    offer->path = "/" + RandomToken();
    offer->target = targetText;
    // Registered under the lock before either thread can end the offer and forget it.
    std::lock_guard lock(offersMutex);
    offer->server = platform::Thread::Start([offer] { Serve(*offer); });
    // The expiry: whichever comes first, the served request or the lifetime, closes the offer.
    offer->watcher = platform::Thread::Start([offer, lifetimeMs] {
        offer->ended.Wait(lifetimeMs);
        offer->listener.Interrupt();
        // The server is joined before the listener is closed, so Serve is finished before its
        // socket goes away.
        offer->server.Wait();
        offer->listener.Close();
        Forget(offer);
    });
    // If either thread failed to start, the offer is ended and its listener interrupted so a
    // thread that did start winds down; the offer is never registered.
    if (!offer->server.IsValid() || !offer->watcher.IsValid()) {
        offer->ended.Set();
        offer->listener.Interrupt();
        return std::wstring();
    }
    Offers().push_back(offer);
    return L"http://127.0.0.1:" + IntToText(offer->listener.Port()) + Utf8ToWide(offer->path);
}

bool EndLoopbackRedirects(uint32_t timeoutMs) {
    // Copied under the lock, since each watcher's Forget takes the same lock and erases from the
    // registry.
    std::vector<std::shared_ptr<Offer>> open;
    {
        std::lock_guard lock(offersMutex);
        open = Offers();
    }
    for (const auto& offer : open) {
        offer->ended.Set();
    }
    const uint32_t start = platform::TickCount();
    bool allEnded = true;
    for (const auto& offer : open) {
        const uint32_t spent = platform::TickCount() - start;
        // The timeout is one budget shared by all waits. With 1000 ms and a first wait of 600 ms,
        // the next gets 400 ms; once the budget is spent, the rest are only polled with 0. Wait
        // comes before the && so every watcher is waited on even after one has failed.
        allEnded = offer->watcher.Wait(spent >= timeoutMs ? 0 : timeoutMs - spent) && allEnded;
    }
    return allEnded;
}
