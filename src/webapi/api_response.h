#pragma once
// What a request operation tells its caller about the last attempt.

#include <cstdint>
#include <string>

struct ApiResponse {
    int32_t elapsed = 0;  // milliseconds the last attempt took
    int32_t status = 0;   // HTTP status of the last attempt; 0 after a failed one
    std::wstring body;    // Base64 answer of the successful attempt
    std::wstring server;  // the server (or domain URL) that answered
    // Nothing was sent: the request's URL is longer than a request may be on every server.
    bool urlTooLong = false;
};
