#pragma once
// The only HTTP entry points of the client. Both are synchronous, keep no shared state and run
// on worker threads; each returns the HTTP status of the last response (after redirects) or 0
// when no response was obtained or the request was not attempted.

#include <cstdint>
#include <string>

// Receives download progress with the classic libcurl progress signature; a non-zero return
// aborts the transfer.
struct ProgressHook {
    int (*function)(void* user, double downloadTotal, double downloadNow, double uploadTotal,
                    double uploadNow) = nullptr;
    void* user = nullptr;
};

// Method "POST" splits the URL at its first "?" and sends the rest as the form body; "HEAD"
// asks for no body. `timeout` is in seconds for the whole transfer, 0 for none. The answer
// replaces *body (also when the result is 0).
int32_t HttpRequest(std::wstring url, std::wstring* body, std::wstring method, int32_t timeout);

// Writes the answer body into the file at *path as it arrives. With `resume`, an existing
// non-empty file is continued from its end.
int32_t HttpDownload(std::wstring url, const std::wstring* path, const ProgressHook* progress,
                     bool resume, std::wstring method);

// While set, every request in progress (not downloads, which have their own progress hook)
// ends at its next progress call, at least once a second, and new requests fail at once. A
// window that ends sets it so that none of its workers stays inside a transfer, and clears it
// once they have left.
void SetRequestsAborted(bool aborted);
