#pragma once
// The service enciphers every answer: XML text, zero-filled to whole 8-byte blocks, enciphered
// with three-key Triple DES in ECB mode and sent as Base64 text. The client only deciphers.

#include <string>

// The 24 bytes are the three DES keys, in order. The local service simulator enciphers with
// the same constant, so it lives here only.
inline constexpr char kAnswerKey[] = "m4tkq8vzr2hx7cnb5wfy1pje";
inline constexpr size_t kAnswerKeyLength = sizeof(kAnswerKey) - 1;

// Decodes the Base64 text (characters outside the alphabet, such as line breaks, are skipped),
// deciphers it and gives the text up to the first zero byte. False, with `plain` untouched,
// when the text or the key is unusable: an empty text, a key that is not 24 bytes long, or a
// decoded length that is not a whole number of blocks.
bool DecipherAnswer(const std::string& cipherText, const std::string& key, std::string& plain);
