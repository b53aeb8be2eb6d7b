/*
 * Turns a Base64 answer into its plain text: decode it, check that the length is a whole number of
 * Triple DES blocks, decipher every block in place with the 24-byte key, then cut the result at
 * the first zero byte.
 */
#include "webapi/answer_cipher.h"

#include <crypto++/base64.h>
#include <crypto++/des.h>
#include <crypto++/filters.h>

#include <algorithm>

bool DecipherAnswer(const std::string& cipherText, const std::string& key, std::string& plain) {
    if (cipherText.empty() || key.size() != kAnswerKeyLength) {
        return false;
    }
    std::string decoded;
    CryptoPP::StringSource decoding(cipherText, true,
                                    new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
    constexpr size_t kBlock = CryptoPP::DES_EDE3::BLOCKSIZE;
    if (decoded.empty() || decoded.size() % kBlock != 0) {
        return false;
    }
    CryptoPP::DES_EDE3::Decryption cipher(reinterpret_cast<const CryptoPP::byte*>(key.data()),
                                          key.size());
    auto* bytes = reinterpret_cast<CryptoPP::byte*>(decoded.data());
    // ECB: every block stands alone, so the whole buffer is processed in place in one call.
    cipher.AdvancedProcessBlocks(bytes, nullptr, bytes, decoded.size(), 0);
    // find gives npos when there is no zero byte, and min then keeps the whole buffer; with a zero
    // at offset 5 of 16 bytes, 5 bytes remain.
    decoded.resize(std::min(decoded.find('\0'), decoded.size()));
    plain = std::move(decoded);
    return true;
}
