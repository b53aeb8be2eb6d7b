/*
 * Tests how the PAC file is made and reached: a template's proxy marks are replaced with the local
 * proxy address, the template is read from the proxy subfolder of the module folder, and proxy.pac
 * is written, replaced and removed beside it. The file can be named by an http URL on loopback or
 * by a file URL whose path is percent-encoded.
 */
#include "engine/pac_file.h"

#include <gtest/gtest.h>

#include "app/strings.h"
#include "pac_test_support.h"

namespace {

using test_support::ModuleFolderTest;

TEST(PacFileTest, EveryProxyMarkOfTheTemplateNamesTheLocalProxy) {
    // Every mark is replaced, even one inside a JavaScript comment, and each becomes "PROXY
    // <address>;DIRECT;", so a browser falls back to a direct connection when the proxy fails; a
    // template without a mark comes back unchanged.
    EXPECT_EQ(FillPacTemplate(L"return \"__PROXY__\"; // __PROXY__", L"127.0.0.1:1080"),
              L"return \"PROXY 127.0.0.1:1080;DIRECT;\"; // PROXY 127.0.0.1:1080;DIRECT;");
    EXPECT_EQ(FillPacTemplate(L"no mark", L"127.0.0.1:1080"), L"no mark");
}

TEST(PacFileTest, ServerUrlIsOnLoopback) {
    EXPECT_EQ(PacServerUrl(8012), L"http://127.0.0.1:8012/proxy.pac");
}

class PacFileInModuleFolderTest : public ModuleFolderTest {};

TEST_F(PacFileInModuleFolderTest, WritesReplacesAndRemovesTheFile) {
    // A missing template reads as an empty string rather than failing.
    EXPECT_EQ(ReadPacTemplate(), L"");
    test_support::WriteTextFile(ModulePath("proxy/proxy.pac"), "function f() { \"__PROXY__\" }");
    EXPECT_EQ(ReadPacTemplate(), L"function f() { \"__PROXY__\" }");

    // The old file is 10000 bytes long, so reading back exactly "short" proves WritePacFile
    // truncates the file instead of overwriting only its start.
    test_support::WriteTextFile(ModulePath("proxy.pac"), std::string(10000, 'x'));
    ASSERT_TRUE(WritePacFile(L"short"));
    EXPECT_EQ(test_support::ReadTextFile(ModulePath("proxy.pac")), "short");
    RemovePacFile();
    EXPECT_FALSE(std::filesystem::exists(ModulePath("proxy.pac")));
}

TEST_F(PacFileInModuleFolderTest, FileUrlIsTheEncodedPath) {
    EXPECT_EQ(PacFileUrl(), L"file://" + Utf8ToWide(ModulePath("proxy.pac").string()));
    // The folder comes from the first argument of SetProcessPaths; the space becomes %20 and the é
    // becomes %C3%A9, its two UTF-8 bytes.
    SetProcessPaths(L"/opt/my client/\x00e9/", L"/tmp/");
    EXPECT_EQ(PacFileUrl(), L"file:///opt/my%20client/%C3%A9/proxy.pac");
}

}  // namespace
