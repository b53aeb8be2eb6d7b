#pragma once
// Decoded skin images, shared by every thread (QImage, unlike QPixmap, may be read anywhere).

#include <QImage>
#include <string>

namespace skin {

// The image, or a visible placeholder when the skin has no such image. A copy (QImage shares
// its pixels), because loading a skin empties the cache while painters may still hold one.
QImage SkinImage(const std::wstring& name);
bool SkinImageExists(const std::wstring& name);
void ForgetSkinImages();

}  // namespace skin
