/*
 * Keeps the loaded skin's folder, language, strings, colours and image cache in one process-wide
 * set of tables guarded by a single mutex. LoadMySkin fills the tables, and SetSkinLanguage
 * reloads only the strings. Images are read on first request and then cached. A look-up that
 * misses returns a placeholder and reports the miss once, through the shared reported set.
 */
#include "skin/skin_resources.h"

#include <tinyxml2.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

#include "skin/qt/images.h"
#include "skin/skin_app.h"
#include "skin/skin_text.h"

namespace SkinUI {
namespace {

struct SkinTables {
    std::mutex mutex;
    QString folder;  // with a trailing '/'
    std::wstring language;
    std::map<std::wstring, std::wstring> strings;
    std::map<std::wstring, std::uint32_t> colors;
    std::set<std::wstring> reported;
    std::map<std::wstring, QImage> images;
};

SkinTables& Tables() {
    static SkinTables tables;
    return tables;
}

// One line per missing item, however often it is asked for.
void ReportMissing(SkinTables& tables, const std::wstring& what) {
    if (tables.reported.insert(what).second) {
        std::cerr << "skin: " << UnicodeToUTF8(what) << '\n';
    }
}

std::map<std::wstring, std::wstring> ReadStrings(const QString& path) {
    std::map<std::wstring, std::wstring> result;
    tinyxml2::XMLDocument doc;
    // A file that parses but holds no element (only a comment, say) has no root.
    if (doc.LoadFile(path.toStdString().c_str()) != tinyxml2::XML_SUCCESS ||
        doc.RootElement() == nullptr) {
        std::cerr << "skin: cannot read string table " << path.toStdString() << '\n';
        return result;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // Only String children with a key count. A missing text becomes an empty string, and a
    // repeated key keeps its last text.
    for (auto* e = root->FirstChildElement("String"); e; e = e->NextSiblingElement("String")) {
        const char* key = e->Attribute("key");
        const char* text = e->GetText();
        if (key != nullptr) {
            result[UTF8ToUnicode(key)] = UTF8ToUnicode(text == nullptr ? "" : text);
        }
    }
    return result;
}

std::map<std::wstring, std::uint32_t> ReadColors(const QString& path) {
    std::map<std::wstring, std::uint32_t> result;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.toStdString().c_str()) != tinyxml2::XML_SUCCESS ||
        doc.RootElement() == nullptr) {
        std::cerr << "skin: cannot read colour table " << path.toStdString() << '\n';
        return result;
    }
    for (auto* e = doc.RootElement()->FirstChildElement("Color"); e;
         e = e->NextSiblingElement("Color")) {
        const char* key = e->Attribute("key");
        // An unparsable value or a missing key drops the entry; rgba() stores the colour as
        // 0xAARRGGBB.
        const QColor color(QString::fromUtf8(e->Attribute("value") ? e->Attribute("value") : ""));
        if (key != nullptr && color.isValid()) {
            result[UTF8ToUnicode(key)] = color.rgba();
        }
    }
    return result;
}

void LoadStrings(SkinTables& tables) {
    tables.strings =
        ReadStrings(tables.folder + "strings/" + QString::fromStdWString(tables.language) + ".xml");
}

// A 24 by 24 magenta image with black top-left and bottom-right quarters, so a missing name also
// gives a size of 24 by 24.
QImage MissingImage() {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    painter.fillRect(0, 0, 12, 12, Qt::black);
    painter.fillRect(12, 12, 12, 12, Qt::black);
    return image;
}

}  // namespace

bool LoadMySkin(const std::wstring& folder, const std::wstring& name) {
    SkinTables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    QString base = QString::fromStdWString(folder);
    if (!base.endsWith('/')) {
        base += '/';
    }
    const std::wstring skinName =
        !name.empty() ? name
                      : (CSkinApp::GetInstance() ? CSkinApp::GetInstance()->GetAppName() : L"");
    // With folder "/app" and no name, the skin is "/app/res/<application name>/". If that folder
    // has no colors.xml but "/app/colors.xml" exists, "/app/" itself is the skin.
    QString root = base + "res/" + QString::fromStdWString(skinName) + "/";
    if (!QFileInfo::exists(root + "colors.xml") && QFileInfo::exists(base + "colors.xml")) {
        root = base;
    }
    tables.folder = root;
    // Cached images belong to the previous folder, so they are dropped.
    tables.images.clear();
    // The desktop locale is consulted only while no language is set, so a language chosen earlier
    // survives a reload.
    if (tables.language.empty()) {
        tables.language = QLocale::system().name().startsWith("zh") ? L"zh_CN" : L"en";
    }
    LoadStrings(tables);
    tables.colors = ReadColors(root + "colors.xml");
    // The folder and tables stay set even when false is returned, so later look-ups use that
    // folder and give placeholders.
    if (!QFileInfo::exists(root + "colors.xml")) {
        std::cerr << "skin: no skin in " << root.toStdString() << '\n';
        return false;
    }
    return true;
}

std::wstring GetSkinFolder() {
    std::lock_guard guard(Tables().mutex);
    return Tables().folder.toStdWString();
}

void SetSkinLanguage(const std::wstring& language) {
    SkinTables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    tables.language = language;
    if (!tables.folder.isEmpty()) {
        LoadStrings(tables);
    }
}

std::wstring GetString(const std::wstring& key) {
    SkinTables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    if (auto found = tables.strings.find(key); found != tables.strings.end()) {
        return found->second;
    }
    ReportMissing(tables, L"no text for " + key);
    // A missing key comes back unchanged, so the key itself is displayed.
    return key;
}

std::uint32_t GetColor(const std::wstring& key) {
    SkinTables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    if (auto found = tables.colors.find(key); found != tables.colors.end()) {
        return found->second;
    }
    ReportMissing(tables, L"no colour for " + key);
    return 0xffff00ff;
}

bool Image::IsNull() const {
    // Checks the file on disk each time. GetSize instead goes through the cache, so for a missing
    // image it gives the placeholder's size.
    return !ImageExists(name_);
}
Size Image::GetSize() const {
    return GetImageSize(name_);
}
Image GetImage(const std::wstring& name) {
    return Image(name);
}

Size GetImageSize(const std::wstring& name) {
    const QImage image = skin::SkinImage(name);
    return Size{image.width(), image.height()};
}

bool ImageExists(const std::wstring& name) {
    return skin::SkinImageExists(name);
}

Icon LoadIconW(int resourceId, int cx, int cy) {
    // Picks the smallest stored size at or above cx, capped at 64: cx 20 gives "icon/128-32.png"
    // for resource 128. cy only travels with the icon.
    const int size = cx <= 16 ? 16 : (cx <= 32 ? 32 : 64);
    return Icon{L"icon/" + IntToString(resourceId) + L"-" + IntToString(size) + L".png", cx, cy};
}

std::wstring GetLayoutPath(const std::wstring& file) {
    const QString folder = QString::fromStdWString(GetSkinFolder());
    // Tries layouts, then menus, then the skin root; when the file is in none of them, the layouts
    // path is returned anyway.
    for (const char* sub : {"layouts/", "menus/", ""}) {
        const QString path = folder + sub + QString::fromStdWString(file);
        if (QFileInfo::exists(path)) {
            return path.toStdWString();
        }
    }
    return (folder + "layouts/" + QString::fromStdWString(file)).toStdWString();
}

}  // namespace SkinUI

namespace skin {

QImage SkinImage(const std::wstring& name) {
    SkinUI::SkinTables& tables = SkinUI::Tables();
    std::lock_guard guard(tables.mutex);
    // Both found images and placeholders are cached, so a missing image is read and reported once,
    // until ForgetSkinImages or LoadMySkin clears the cache.
    auto found = tables.images.find(name);
    if (found == tables.images.end()) {
        QImage image(tables.folder + "images/" + QString::fromStdWString(name));
        if (image.isNull()) {
            SkinUI::ReportMissing(tables, L"no image " + name);
            image = SkinUI::MissingImage();
        }
        found = tables.images.emplace(name, image).first;
    }
    return found->second;
}

bool SkinImageExists(const std::wstring& name) {
    // Takes the mutex only inside GetSkinFolder, so this function and GetLayoutPath must not be
    // called while the mutex is held; std::mutex is not recursive.
    const QString folder = QString::fromStdWString(SkinUI::GetSkinFolder());
    return !name.empty() && QFileInfo::exists(folder + "images/" + QString::fromStdWString(name));
}

void ForgetSkinImages() {
    std::lock_guard guard(SkinUI::Tables().mutex);
    SkinUI::Tables().images.clear();
}

}  // namespace skin
