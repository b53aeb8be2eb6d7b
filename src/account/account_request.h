#pragma once
// How the account dialogs read one request to the web API: the outcome that decides their
// status line, and the answer when one parsed.

#include <cstdint>
#include <string>

#include "webapi/api_response.h"

enum class RequestOutcome {
    Parsed,         // the answer deciphered and parsed; its result decides
    ConnectFailed,  // nothing answered 200, or the answer was empty
    DataInvalid,    // the answer did not decipher or parse
    TooLong,        // the typed values make the request longer than a request may be
};

// Classifies a finished request: `answered` is what the request operation returned, `parse`
// reads the deciphered text into the caller's answer.
template <typename Parse>
RequestOutcome ReadAccountAnswer(bool answered, const ApiResponse& response, Parse parse);

// An operation that answers only a result code.
struct ResultReply {
    RequestOutcome outcome = RequestOutcome::ConnectFailed;
    int32_t result = 0;
};
ResultReply ReadResultReply(bool answered, const ApiResponse& response);

// The status text key of a failed outcome (empty for Parsed).
const wchar_t* FailureStatusKey(RequestOutcome outcome);

// Implementation detail of ReadAccountAnswer.
RequestOutcome ClassifyResponse(bool answered, const ApiResponse& response, std::string& plain);

template <typename Parse>
RequestOutcome ReadAccountAnswer(bool answered, const ApiResponse& response, Parse parse) {
    std::string plain;
    RequestOutcome outcome = ClassifyResponse(answered, response, plain);
    if (outcome == RequestOutcome::Parsed && !parse(std::move(plain))) {
        outcome = RequestOutcome::DataInvalid;
    }
    return outcome;
}
