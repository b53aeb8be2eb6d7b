/*
 * Enciphers an XML answer the way the service does: pads it to whole Triple DES blocks, enciphers
 * each block in place, then Base64-encodes the result on one line.
 */
#include "answer_encipher.h"

#include <crypto++/base64.h>
#include <crypto++/des.h>
#include <crypto++/filters.h>

#include "webapi/answer_cipher.h"

namespace sim {

std::string EncipherAnswer(const std::string& xml) {
    constexpr size_t kBlock = CryptoPP::DES_EDE3::BLOCKSIZE;
    std::string blocks = xml;
    // Rounds up only when needed: 13 bytes become 16, 16 stay 16, and an empty answer stays empty.
    blocks.resize((blocks.size() + kBlock - 1) / kBlock * kBlock, '\0');
    CryptoPP::DES_EDE3::Encryption cipher(reinterpret_cast<const CryptoPP::byte*>(kAnswerKey),
                                          kAnswerKeyLength);
    for (size_t offset = 0; offset < blocks.size(); offset += kBlock) {
        auto* block = reinterpret_cast<CryptoPP::byte*>(blocks.data() + offset);
        cipher.ProcessBlock(block);
    }
    std::string encoded;
    CryptoPP::StringSource encoding(
        blocks, true,
        new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false /*line breaks*/));
    return encoded;
}

}  // namespace sim
