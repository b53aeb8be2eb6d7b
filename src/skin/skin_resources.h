#pragma once
// The skin folder: string table, colour table, images, layouts and menus. Missing entries give
// a visible placeholder and one line on standard error, never a failure.

#include <cstdint>
#include <string>

#include "skin/skin_types.h"

namespace SkinUI {

// folder: the module folder; the skin is folder + "res/" + name (the application's name when
// name is empty). A folder that holds a skin itself is used as it is. False when no skin
// was found there (every look-up then gives placeholders).
bool LoadMySkin(const std::wstring& folder, const std::wstring& name);
std::wstring GetSkinFolder();  // with a trailing separator; empty before LoadMySkin

// The text of a key in the language of the desktop (Simplified Chinese or English).
std::wstring GetString(const std::wstring& key);
// Picks the string table explicitly ("zh_CN" or "en"); used by tests.
void SetSkinLanguage(const std::wstring& language);

// The colour of an ID_COLOR_* key as 0xAARRGGBB.
std::uint32_t GetColor(const std::wstring& key);

// An image of the skin, by its file name relative to the images folder ("flag/de.png").
class Image {
public:
    Image() = default;
    explicit Image(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& Name() const { return name_; }
    bool IsNull() const;
    Size GetSize() const;

private:
    std::wstring name_;
};

Image GetImage(const std::wstring& name);
Size GetImageSize(const std::wstring& name);
bool ImageExists(const std::wstring& name);

// The application icon at a size; resourceId 128 is the main icon.
struct Icon {
    std::wstring image;
    int cx = 0;
    int cy = 0;
};
Icon LoadIconW(int resourceId, int cx, int cy);

// Full path of a layout or menu file of the skin.
std::wstring GetLayoutPath(const std::wstring& file);

}  // namespace SkinUI
