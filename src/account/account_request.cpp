/*
 * Turns a finished web API request into a RequestOutcome. For replies that carry only a result
 * code it builds a ResultReply, and FailureStatusKey maps the failed outcomes to status texts.
 */
#include "account/account_request.h"

#include "webapi/account_operations.h"
#include "webapi/answer_reader.h"

RequestOutcome ClassifyResponse(bool answered, const ApiResponse& response, std::string& plain) {
    if (!answered || response.status != 200 || response.body.empty()) {
        // urlTooLong picks TooLong over ConnectFailed even when answered is true but the status or
        // the body is off.
        return response.urlTooLong ? RequestOutcome::TooLong : RequestOutcome::ConnectFailed;
    }
    return DecipherResponse(response, plain) ? RequestOutcome::Parsed : RequestOutcome::DataInvalid;
}

const wchar_t* FailureStatusKey(RequestOutcome outcome) {
    switch (outcome) {
        case RequestOutcome::ConnectFailed:
            return L"IDS_ERROR_CONNECT_FAIL";
        case RequestOutcome::DataInvalid:
            return L"IDS_ERROR_DATA_INVALID";
        case RequestOutcome::TooLong:
            return L"IDS_ALERT_INPUT_TOO_LONG";
        case RequestOutcome::Parsed:
            break;
    }
    return L"";
}

ResultReply ReadResultReply(bool answered, const ApiResponse& response) {
    ResultReply reply;
    ResultAnswer answer;
    reply.outcome = ReadAccountAnswer(answered, response, [&answer](std::string plain) {
        return ParseResultAnswer(std::move(plain), answer);
    });
    // result is copied whatever the outcome; callers read it only after checking that outcome is
    // Parsed.
    reply.result = answer.result;
    return reply;
}
