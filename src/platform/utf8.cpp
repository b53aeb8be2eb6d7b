/*
 * Decodes and encodes UTF-8 strictly. ReadSequence checks one sequence's lead byte, the narrowed
 * range of its second byte and its continuation bytes; DecodeUtf8 writes U+FFFD and steps one byte
 * past any failure. EncodeUtf8 picks the sequence length from each character's value.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace platform {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at `at` and its character, or 0.
size_t ReadSequence(std::string_view bytes, size_t at, char32_t& character) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range, narrowed where the lead byte says so
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which are overlong
    // forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size check comes first, so byte(1) is never read past the end. For example, E0 9F is
    // refused because 9F lies below A0, which would make an overlong form.
    if (bytes.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
        // For example, E2 82 AC gives 0x2, then 0x2<<6|0x02 = 0x82, then 0x82<<6|0x2C = 0x20AC.
        character = (character << 6) | (byte(i) & 0x3F);
    }
    return length;
}

}  // namespace

std::wstring DecodeUtf8(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t character = 0;
        const size_t length = ReadSequence(bytes, at, character);
        text.push_back(length > 0 ? static_cast<wchar_t>(character) : L'\uFFFD');
        // A failed sequence advances only one byte, so each bad byte gets its own U+FFFD and the
        // next byte may still start a valid sequence.
        at += length > 0 ? length : 1;
    }
    return text;
}

std::string EncodeUtf8(std::wstring_view text, char replacement) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t wide : text) {
        const auto c = static_cast<uint32_t>(wide);
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
            bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c >= 0x10000 && c <= 0x10FFFF) {
            bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(replacement);
        }
    }
    return bytes;
}

}  // namespace platform
