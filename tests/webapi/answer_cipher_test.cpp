/*
 * Tests DecipherAnswer, which decodes base64 text and deciphers it with triple DES, without
 * padding, under a given key. It checks the result against a vector made independently with
 * openssl. It also checks that every unusable input returns false and writes nothing. AnswerFrame
 * is used to show that a wrong key gives bytes no frame accepts.
 */
#include "webapi/answer_cipher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "webapi/answer_frame.h"

namespace {

// The file is read whole in binary mode. A missing file yields an empty string, which the first
// test asserts against.
std::string ReadFixture(const char* name) {
    std::ifstream file(std::string(TERVANE_WEBAPI_FIXTURES) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string WithoutLineBreaks(std::string text) {
    std::erase(text, '\n');
    return text;
}

// Splits the text into lines of `width` characters, each ended by CRLF. For example, 200
// characters at width 76 give lines of 76, 76 and 48. Deciphering must therefore skip both CR and
// LF.
std::string Reflowed(const std::string& oneLine, size_t width) {
    std::string text;
    for (size_t i = 0; i < oneLine.size(); i += width) {
        text += oneLine.substr(i, width) + "\r\n";
    }
    return text;
}

// answer_openssl.b64 was made from answer_plain.xml, zero-filled to whole blocks, with
// `openssl enc -e -des-ede3 -nopad -a -K <hex of the answer key>`.
TEST(AnswerCipher, DeciphersTheIndependentlyMadeVectorWhateverTheLineBreaks) {
    const std::string expected = ReadFixture("answer_plain.xml");
    const std::string openssl = ReadFixture("answer_openssl.b64");
    ASSERT_FALSE(expected.empty());
    for (const std::string& cipher :
         {openssl, WithoutLineBreaks(openssl), Reflowed(WithoutLineBreaks(openssl), 76)}) {
        std::string plain;
        // The original line breaks, no breaks at all and 76-column CRLF lines must all give the
        // same plain text.
        ASSERT_TRUE(DecipherAnswer(cipher, kAnswerKey, plain));
        EXPECT_EQ(plain, expected);  // the zero fill of the last block is cut off
    }
}

// Covers an empty input, a key of the wrong length in either direction, text with no base64
// characters, a length that is not a whole number of blocks, and cut-off text.
TEST(AnswerCipher, UnusableInputFailsAndLeavesTheTextAlone) {
    const std::string good = ReadFixture("answer_openssl.b64");
    const struct {
        const char* what;
        std::string cipher;
        std::string key;
    } cases[] = {
        {"empty text", "", kAnswerKey},
        {"short key", good, "m4tkq8vzr2hx7cnb5wfy1pj"},
        {"long key", good, std::string(kAnswerKey) + "x"},
        {"nothing of the alphabet", "!!!!****\n\n", kAnswerKey},
        {"not whole blocks", "QUJDREU=", kAnswerKey},  // five bytes
        {"truncated", good.substr(0, 30), kAnswerKey},
    };
    for (const auto& c : cases) {
        // Presetting the output shows that a failure leaves it exactly as it was.
        std::string plain = "untouched";
        EXPECT_FALSE(DecipherAnswer(c.cipher, c.key, plain)) << c.what;
        EXPECT_EQ(plain, "untouched") << c.what;
    }
}

// With the wrong key, deciphering still succeeds, because it only transforms whole blocks. The
// result is not a document that Parse accepts, though.
TEST(AnswerCipher, AnswerUnderAnotherKeyGivesNoFrame) {
    std::string plain;
    ASSERT_TRUE(
        DecipherAnswer(ReadFixture("answer_openssl.b64"), "000000001111111122222222", plain));
    AnswerFrame frame;
    EXPECT_FALSE(frame.Parse(plain));
}

}  // namespace
