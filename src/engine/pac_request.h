#pragma once
// The request head parser of the local PAC server.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Only this much of a request is looked at; a head that does not fit is never complete.
inline constexpr size_t kPacRequestHeadLimit = 4096;

enum class PacMethod { kGet, kPost };

enum class PacParseResult {
    kComplete,      // head and body are all there
    kIncomplete,    // more is needed, or the head is malformed (a malformed head never completes)
    kNotSupported,  // neither GET nor POST
};

struct PacRequest {
    PacMethod method = PacMethod::kGet;
    std::string target;
    int32_t contentLength = 0;
    size_t headLength = 0;     // 0 until the empty line ending the head has been seen
    int32_t bodyExpected = 0;  // body bytes still missing after the head
};

// Parses what has arrived so far (only its first kPacRequestHeadLimit bytes). Fills `request`
// as far as it got.
PacParseResult ParsePacRequest(std::string_view received, PacRequest& request);
