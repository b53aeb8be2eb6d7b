#pragma once
// Views by class name: layouts name a class, the factory makes it. The client registers its
// own view classes during static initialisation.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CSkinView;

class CSkinFactory {
public:
    using Creator = std::function<CSkinView*()>;

    static CSkinFactory* GetInstance();

    void Register(const std::wstring& className, Creator creator);
    // Null when no class of that name is known.
    std::unique_ptr<CSkinView> Create(const std::wstring& className) const;

private:
    CSkinFactory();
    mutable std::mutex mutex_;
    std::map<std::wstring, Creator> creators_;
};

namespace SkinUI {
// Builds the view tree of a layout file of the skin. Never null: an unreadable layout gives a
// placeholder view (and a line on standard error).
std::unique_ptr<CSkinView> LoadLayout(const std::wstring& file);
}  // namespace SkinUI
