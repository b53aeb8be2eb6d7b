/*
 * Runs HTTP requests and downloads, each with its own libcurl easy handle that is freed when the
 * call returns. Both entry points narrow their wide arguments, apply the shared options through
 * SetCommonOptions, perform the transfer and read the final status, which is 0 whenever libcurl
 * reports an error. HttpRequest collects the answer in memory up to a size cap and watches the
 * process-wide abort flag through its progress callback. HttpDownload writes straight into a file
 * and passes progress on to the caller's hook.
 */
#include "webapi/http_transport.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>

#include "app/strings.h"
#include "app/workers.h"

namespace {

constexpr char kUserAgent[] = "Tervane Windows Client";
constexpr long kMaxRedirects = 5;
constexpr size_t kMinUrlLength = 8;
// Download URLs and paths are narrowed into buffers of this size, terminator included.
constexpr size_t kDownloadTextLimit = 1024;
// API answers are small; a server that keeps sending is cut off instead of filling memory.
constexpr size_t kMaxAnswerBytes = 32 * 1024 * 1024;

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool IsHttpsUrl(const std::string& url) {
    return url.find(':') != std::string::npos && UpperAscii(url.substr(0, 5)) == "HTTPS";
}

// Sets the target, the POST split and the options every request shares. `postFields` must
// outlive the transfer.
void SetCommonOptions(CURL* curl, const std::string& url, const std::string& method,
                      std::string& postFields) {
    size_t question = url.find('?');
    if (method == "POST" && question != std::string::npos) {
        // postFields is the caller's string because libcurl keeps the CURLOPT_POSTFIELDS pointer,
        // not a copy, until the transfer ends.
        postFields = url.substr(question + 1);
        curl_easy_setopt(curl, CURLOPT_URL, url.substr(0, question).c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postFields.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Worker threads must never receive the resolver's time-out signal.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (IsHttpsUrl(url)) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
}

int32_t PerformAndReadStatus(CURL* curl) {
    // Any libcurl error, including a time-out or an abort from a callback, yields 0 rather than a
    // partial status.
    if (curl_easy_perform(curl) != CURLE_OK) {
        return 0;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int32_t>(status);
}

size_t AppendToString(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<std::string*>(user);
    size_t bytes = size * count;
    // Returning fewer bytes than were offered makes libcurl stop with a write error, which
    // PerformAndReadStatus turns into 0.
    if (answer->size() + bytes > kMaxAnswerBytes) {
        return 0;  // aborts the transfer
    }
    answer->append(data, bytes);
    return bytes;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    // libcurl passes a size of 1, so the item count fwrite returns is the byte count, and a short
    // write aborts the transfer.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

int ForwardProgress(void* hook, curl_off_t downloadTotal, curl_off_t downloadNow,
                    curl_off_t uploadTotal, curl_off_t uploadNow) {
    // The hook is the XFERINFODATA pointer set in HttpDownload; the curl_off_t counts are
    // converted to the double signature the callers use.
    const auto* progress = static_cast<const ProgressHook*>(hook);
    return progress->function(progress->user, static_cast<double>(downloadTotal),
                              static_cast<double>(downloadNow), static_cast<double>(uploadTotal),
                              static_cast<double>(uploadNow));
}

// The download path and URL are limited to the fixed buffers of the transfer.
std::string NarrowWithinLimit(const std::wstring& text) {
    std::string narrow = WideToOem(text);
    // A text that would not fit with its terminator becomes empty, which the callers then reject
    // as a URL that is too short or as a missing path.
    return narrow.size() + 1 > kDownloadTextLimit ? std::string() : narrow;
}

int64_t ExistingFileSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return 0;
    }
    // With ios::ate the stream opens at the end, so tellg gives the size; a failed tellg gives -1,
    // which is clamped to 0.
    auto size = static_cast<int64_t>(file.tellg());
    return size > 0 ? size : 0;
}

// Shared by all threads; it is atomic, so the workers see a change without a lock.
std::atomic<bool> requestsAborted{false};

int AbortWhenAsked(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return requestsAborted ? 1 : 0;
}

}  // namespace

void SetRequestsAborted(bool aborted) {
    requestsAborted = aborted;
}

int32_t HttpRequest(std::wstring url, std::wstring* body, std::wstring method, int32_t timeout) {
    const WorkerScope inLibcurl;  // the application waits for it before cleaning libcurl up
    EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return 0;
    }
    const std::string narrowUrl = WideToOem(url);
    // A URL that is too short, or an abort that is already set, returns 0 before any option is
    // set.
    if (narrowUrl.size() < kMinUrlLength || requestsAborted) {
        return 0;
    }
    const std::string narrowMethod = UpperAscii(WideToOem(method));
    std::string postFields;
    SetCommonOptions(curl.get(), narrowUrl, narrowMethod, postFields);
    // libcurl makes no progress calls by default; turning them on is what lets AbortWhenAsked end
    // a running request.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, AbortWhenAsked);
    if (narrowMethod == "HEAD") {
        curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    }
    if (timeout != 0) {
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(timeout));
    }
    std::string answer;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
    int32_t status = PerformAndReadStatus(curl.get());
    // The handle is freed here, still inside the WorkerScope, so libcurl is done before the answer
    // is converted.
    curl.reset();
    if (body != nullptr) {
        *body = AnsiToWide(answer);
    }
    return status;
}

int32_t HttpDownload(std::wstring url, const std::wstring* path, const ProgressHook* progress,
                     bool resume, std::wstring method) {
    const WorkerScope inLibcurl;  // the application waits for it before cleaning libcurl up
    EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return 0;
    }
    const std::string narrowUrl = NarrowWithinLimit(url);
    if (narrowUrl.size() < kMinUrlLength) {
        return 0;
    }
    const std::string narrowPath = path != nullptr ? NarrowWithinLimit(*path) : std::string();
    const std::string narrowMethod = UpperAscii(WideToOem(method));
    std::string postFields;
    SetCommonOptions(curl.get(), narrowUrl, narrowMethod, postFields);
    if (progress != nullptr && progress->function != nullptr) {
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, ForwardProgress);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, progress);
    }
    // Resuming needs a non-empty existing file; otherwise the call falls back to a fresh download,
    // which also selects "wb" below.
    if (resume) {
        int64_t existing = ExistingFileSize(narrowPath);
        if (existing > 0) {
            curl_easy_setopt(curl.get(), CURLOPT_RESUME_FROM_LARGE,
                             static_cast<curl_off_t>(existing));
        } else {
            resume = false;
        }
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
    std::FILE* file =
        narrowPath.empty() ? nullptr : std::fopen(narrowPath.c_str(), resume ? "ab+" : "wb");
    // No path, a path that is too long, or a file that cannot be opened ends the call with 0
    // before anything is sent.
    if (file == nullptr) {
        return 0;
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file);
    int32_t status = PerformAndReadStatus(curl.get());
    std::fclose(file);
    return status;
}
