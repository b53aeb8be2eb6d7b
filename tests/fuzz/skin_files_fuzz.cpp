// Files of a skin folder: a layout, a string table, a menu or the colour table (the first byte
// picks which), read by the skin library as the client reads them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "skin/skin_app.h"
#include "skin/skin_factory.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_view.h"

namespace {

// A function-local static, so the folder exists before LLVMFuzzerInitialize fills it in and is
// still reachable from the atexit handler that deletes it.
std::filesystem::path& SkinFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Replaces the whole file with the given bytes. The stream's state is not checked afterwards.
void Write(const std::filesystem::path& path, const char* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The offscreen platform lets the skin library create windows without a display. It has to be
    // set before the ApplicationScope below is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: the fuzzer ends the process from wherever it stands.
    static auto* application = new SkinUI::ApplicationScope(*argc, *argv);
    static_cast<void>(application);
    SkinUI::Testing::UseFakeWebBackend();
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array. Without a
    // folder no case can run, so the fuzzer aborts.
    char pattern[] = "/tmp/tervane-skin-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    SkinFolder() = pattern;
    for (const char* sub : {"layouts", "menus", "strings"}) {
        std::filesystem::create_directories(SkinFolder() / sub);
    }
    // A minimal colour table exists from the start, so every skin load finds one. The colour case
    // overwrites it with its input and then puts this back.
    Write(SkinFolder() / "colors.xml", "<Colors/>", 9);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(SkinFolder(), ignored);
    });
    SkinUI::SetSkinLanguage(L"en");
    // Every popup menu is answered by this callback with 0, so the menu case does not wait for a
    // choice.
    SkinUI::Testing::AnswerMenus([](const std::wstring&, const std::vector<UINT>&) { return 0u; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data) + 1;
    const size_t length = size - 1;
    const std::filesystem::path& skin = SkinFolder();
    // The first byte picks the file. Each case rewrites that file, reloads the whole skin folder,
    // and then asks for something that makes the library read it.
    switch (data[0] % 4) {
        case 0:
            Write(skin / "layouts/Fuzz.xml", text, length);
            SkinUI::LoadMySkin(skin.wstring(), L"");
            SkinUI::LoadLayout(L"Fuzz.xml");
            break;
        case 1:
            Write(skin / "strings/en.xml", text, length);
            SkinUI::LoadMySkin(skin.wstring(), L"");
            SkinUI::GetString(L"IDS_APP_NAME");
            break;
        case 2:
            Write(skin / "menus/Fuzz.xml", text, length);
            SkinUI::LoadMySkin(skin.wstring(), L"");
            SkinUI::PopupMenu(nullptr, L"Fuzz.xml", {}, {}, 0, nullptr);
            break;
        default:
            Write(skin / "colors.xml", text, length);
            SkinUI::LoadMySkin(skin.wstring(), L"");
            SkinUI::GetColor(L"ID_COLOR_RED");
            // Restores the minimal colour table, so later runs of the other cases do not load this
            // input's colours.
            Write(skin / "colors.xml", "<Colors/>", 9);
            break;
    }
    return 0;
}
