// Each answer parser over deciphered text: the first byte picks the parser, the rest is the
// answer.
#include <cstddef>
#include <cstdint>

#include "answer_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    fuzz::RunAnswerParser(data[0] % fuzz::kAnswerParsers,
                          std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}
