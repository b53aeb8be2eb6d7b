#include "webapi/mail_util.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/workers.h"
#include "webapi/mail_message.h"

namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// IMAP literals arrive through the response-line stream together with the greeting, the
// capabilities and the SELECT answer; this leaves room for those around the message.
constexpr size_t kImapProtocolSlack = 64 * 1024;
// Response lines longer than half the receive buffer are clipped by the transfer library; the
// largest buffer it allows keeps long lines of a message intact.
constexpr long kImapReceiveBuffer = CURL_MAX_READ_SIZE;
// POP3 TOP with a line count no message reaches returns the whole message, and unlike RETR it
// does not make the server mark the message as seen.
constexpr char kWholeMessageLines[] = "2147483647";

struct BoundedSink {
    std::string text;
    size_t maxBytes;
};

size_t AppendBounded(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BoundedSink*>(user);
    size_t bytes = size * count;
    if (bytes > sink->maxBytes - sink->text.size()) {
        return 0;  // aborts the transfer
    }
    sink->text.append(data, bytes);
    return bytes;
}

bool IsDecimalKey(const std::string& key) {
    return !key.empty() && key.size() <= 10 && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

struct Transfer {
    std::string url;
    const char* customRequest = nullptr;
    BoundedSink* body = nullptr;
    // The server's response lines, which for IMAP custom commands carry the fetched literal.
    BoundedSink* responseLines = nullptr;
};

CURLcode Perform(const Transfer& transfer, const std::string& userName, const std::string& password,
                 int32_t port, const MailTimeLimits& limits) {
    const WorkerScope inLibcurl;  // the application waits for it before cleaning libcurl up
    EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return CURLE_FAILED_INIT;
    }
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(handle, CURLOPT_USERNAME, userName.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.c_str());
    if (port > 0) {
        curl_easy_setopt(handle, CURLOPT_PORT, static_cast<long>(port));
    }
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Worker threads must never receive the resolver's time-out signal.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendBounded);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, transfer.body);
    if (transfer.customRequest != nullptr) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, transfer.customRequest);
    }
    if (transfer.responseLines != nullptr) {
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kImapReceiveBuffer);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, AppendBounded);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, transfer.responseLines);
    }
    return curl_easy_perform(handle);
}

}  // namespace

CMailUtil::CMailUtil(std::string url, std::string userName, std::string password, int32_t port,
                     MailTimeLimits limits)
    : url_(std::move(url)),
      userName_(std::move(userName)),
      password_(std::move(password)),
      port_(port),
      limits_(limits) {}

bool CMailUtil::IsImap() const {
    return url_.starts_with("imap://") || url_.starts_with("imaps://");
}

bool CMailUtil::List(MailListing& listing) const {
    BoundedSink answer{{}, kMaxMailListingBytes};
    if (IsImap()) {
        // SEARCH answers with sequence numbers, which shift when a message is expunged
        // between listing and fetching; UIDs do not, and the sizes come along.
        Transfer transfer{url_ + "/INBOX", "FETCH 1:* (UID RFC822.SIZE)", &answer, nullptr};
        return Perform(transfer, userName_, password_, port_, limits_) == CURLE_OK &&
               ParseImapListingAnswer(answer.text, listing);
    }
    Transfer transfer{url_, nullptr, &answer, nullptr};
    return Perform(transfer, userName_, password_, port_, limits_) == CURLE_OK &&
           ParseListingAnswer(answer.text, listing);
}

bool CMailUtil::FetchRaw(const std::string& key, std::string& raw) const {
    BoundedSink body{{}, kMaxMailMessageBytes};
    if (IsImap()) {
        // The library's own fetch sends BODY[], which marks the message as seen; BODY.PEEK[]
        // leaves it as it is. Its literal is read from the response lines because the library
        // passes only the untagged lines of custom commands on as data.
        const std::string command = "UID FETCH " + key + " BODY.PEEK[]";
        BoundedSink lines{{}, kMaxMailMessageBytes + kImapProtocolSlack};
        Transfer transfer{url_ + "/INBOX", command.c_str(), &body, &lines};
        return Perform(transfer, userName_, password_, port_, limits_) == CURLE_OK &&
               ExtractImapFetchLiteral(lines.text, kMaxMailMessageBytes, raw);
    }
    const std::string top = std::string("TOP ") + key + " " + kWholeMessageLines;
    CURLcode result =
        Perform(Transfer{url_, top.c_str(), &body, nullptr}, userName_, password_, port_, limits_);
    if (result == CURLE_WEIRD_SERVER_REPLY) {
        // TOP is optional in POP3; a server without it still hands the message out by RETR.
        body.text.clear();
        result = Perform(Transfer{url_ + "/" + key, nullptr, &body, nullptr}, userName_, password_,
                         port_, limits_);
    }
    raw = std::move(body.text);
    return result == CURLE_OK;
}

bool CMailUtil::Fetch(const std::string& key, MailMessage& message) const {
    std::string raw;
    return IsDecimalKey(key) && FetchRaw(key, raw) && ReadConfigMessage(raw, &message.bodyText);
}
