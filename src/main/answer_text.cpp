/*
 * Deciphers a web API answer: unrequested calls, non-200 statuses and empty bodies give false at
 * once; otherwise the body is converted to UTF-8 and deciphered with the answer key.
 */
#include "main/answer_text.h"

#include "app/strings.h"
#include "webapi/answer_cipher.h"

namespace {

constexpr int32_t kHttpOk = 200;

}  // namespace

bool DecipheredAnswer(bool requested, const ApiResponse& response, std::string& text) {
    if (!requested || response.status != kHttpOk || response.body.empty()) {
        return false;
    }
    return DecipherAnswer(WideToUtf8(response.body), std::string(kAnswerKey, kAnswerKeyLength),
                          text);
}
