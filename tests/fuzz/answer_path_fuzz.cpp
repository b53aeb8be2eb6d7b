// The whole path of an answer as it arrives: Base64 text, deciphered with the answer key, read
// by every answer parser.
#include <cstddef>
#include <cstdint>

#include "answer_parsers.h"
#include "webapi/answer_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ApiResponse response;
    response.status = 200;
    response.body.assign(data, data + size);  // the transport widens each byte
    std::string plain;
    if (DecipherResponse(response, plain)) {
        for (size_t which = 0; which < fuzz::kAnswerParsers; ++which) {
            fuzz::RunAnswerParser(which, plain);
        }
    }
    return 0;
}
