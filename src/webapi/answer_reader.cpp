#include "webapi/answer_reader.h"

#include "app/strings.h"
#include "webapi/answer_cipher.h"

bool DecipherResponse(const ApiResponse& response, std::string& plain) {
    if (response.status != 200 || response.body.empty()) {
        return false;
    }
    // Base64 text is ASCII, so any of the narrowing conversions gives the same bytes.
    return DecipherAnswer(WideToUtf8(response.body), kAnswerKey, plain);
}
