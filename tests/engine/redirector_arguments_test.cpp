// The redirector's start from an argument list, and where it cuts a burst of lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/strings.h"
#include "engine/redirector.h"
#include "engine_test_support.h"
#include "support/temp_folder.h"

namespace {

using engine_test::WaitUntil;

struct Chunks {
    std::mutex mutex;
    std::vector<std::wstring> received;
    bool ended = false;

    void Attach(CRedirector& redirector) {
        redirector.outputCallback = [this](CRedirector*, const std::wstring& text) {
            std::lock_guard lock(mutex);
            received.push_back(text);
        };
        redirector.endedCallback = [this](CRedirector*, const std::wstring&) {
            std::lock_guard lock(mutex);
            ended = true;
        };
    }
    bool Ended() {
        std::lock_guard lock(mutex);
        return ended;
    }
};

// Each argument reaches the program as it is, whatever it holds, and the program runs in the
// given folder while the client's own current folder stays as it was.
TEST(RedirectorArguments, StartsTheProgramWithExactArgumentsInItsFolder) {
    test_support::TempFolder folder;
    auto before = std::filesystem::current_path();
    CRedirector redirector;
    Chunks chunks;
    chunks.Attach(redirector);
    ASSERT_TRUE(redirector.Open({TEST_CHILD_PATH, "args", "two words", "\"quoted\" \\", ""}));
    ASSERT_TRUE(WaitUntil([&] { return chunks.Ended(); }));
    std::wstring all;
    for (const std::wstring& chunk : chunks.received) {
        all += chunk;
    }
    EXPECT_EQ(all, L"<two words><\"quoted\" \\><>\n");

    CRedirector toucher;
    Chunks touched;
    touched.Attach(toucher);
    ASSERT_TRUE(toucher.Open({TEST_CHILD_PATH, "touch", "made-here"}, folder.Path().string()));
    ASSERT_TRUE(WaitUntil([&] { return touched.Ended(); }));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "made-here"));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// Lines printed in one burst are read in pieces of at most 255 bytes; the pieces end at line
// ends, so no line (and no word looked for in it) is cut in two.
TEST(RedirectorArguments, CutsABurstOfLinesAtLineEnds) {
    CRedirector redirector;
    Chunks chunks;
    chunks.Attach(redirector);
    ASSERT_TRUE(redirector.Open({TEST_CHILD_PATH, "lines", "200"}));
    ASSERT_TRUE(WaitUntil([&] { return chunks.Ended(); }));
    std::wstring all;
    for (const std::wstring& chunk : chunks.received) {
        EXPECT_LE(chunk.size(), 255u);
        EXPECT_EQ(chunk.back(), L'\n') << WideToUtf8(chunk);
        all += chunk;
    }
    EXPECT_EQ(all.size(), 200u * 11);
    EXPECT_GE(chunks.received.size(), 9u);
}

}  // namespace
