#include "skin/skin_factory.h"

#include <tinyxml2.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>

#include "skin/skin_controls.h"
#include "skin/skin_listview.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"
#include "skin/skin_view.h"
#include "skin/skin_webview.h"

namespace {
template <class T>
CSkinView* Make() {
    return new T;
}
}  // namespace

CSkinFactory::CSkinFactory() {
    creators_ = {
        {L"CSkinView", Make<CSkinView>},
        {L"Window", Make<CSkinView>},
        {L"ListItem", Make<CSkinView>},  // a list row's layout; only its size and children count
        {L"CSkinButton", Make<CSkinButton>},
        {L"CSkinCheckBox", Make<CSkinCheckBox>},
        {L"CSkinRadioButton", Make<CSkinRadioButton>},
        {L"CSkinHyperlink", Make<CSkinHyperlink>},
        {L"CSkinProgress", Make<CSkinProgress>},
        {L"CSkinEdit", Make<CSkinEdit>},
        {L"CSkinPageView", Make<CSkinPageView>},
        {L"CSkinListView", Make<CSkinListView>},
        {L"CSkinWebView", Make<CSkinWebView>},
    };
}

CSkinFactory* CSkinFactory::GetInstance() {
    static CSkinFactory factory;
    return &factory;
}

void CSkinFactory::Register(const std::wstring& className, Creator creator) {
    std::lock_guard guard(mutex_);
    creators_[className] = std::move(creator);
}

std::unique_ptr<CSkinView> CSkinFactory::Create(const std::wstring& className) const {
    Creator creator;
    {
        std::lock_guard guard(mutex_);
        auto found = creators_.find(className);
        if (found == creators_.end()) {
            return nullptr;
        }
        creator = found->second;
    }
    return std::unique_ptr<CSkinView>(creator());
}

namespace SkinUI {
namespace {

constexpr int kMaxDepth = 64;  // a layout is a small tree; deeper nesting is a broken file
// Far beyond any screen, small enough that position plus size never overflows.
constexpr int kMaxCoordinate = 1 << 20;

int Coordinate(const tinyxml2::XMLAttribute& attribute) {
    return std::clamp(attribute.IntValue(), -kMaxCoordinate, kMaxCoordinate);
}

std::unique_ptr<CSkinView> Placeholder(const std::wstring& what) {
    auto view = std::make_unique<CSkinView>();
    view->SetAttribute(L"placeholder", what);
    return view;
}

std::unique_ptr<CSkinView> Build(const tinyxml2::XMLElement& element, const std::wstring& file,
                                 int depth) {
    const std::wstring className = UTF8ToUnicode(element.Name());
    std::unique_ptr<CSkinView> view = CSkinFactory::GetInstance()->Create(className);
    // A layout may name a stand-in class for a view class that is not registered (yet).
    if (view == nullptr && element.Attribute("fallback") != nullptr) {
        view = CSkinFactory::GetInstance()->Create(UTF8ToUnicode(element.Attribute("fallback")));
    }
    if (view == nullptr) {
        std::cerr << "skin: " << UnicodeToUTF8(file) << " line " << element.GetLineNum()
                  << ": unknown view class " << element.Name() << '\n';
        view = Placeholder(className);
    }
    Rect rect;
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name();
        if (name == "x") {
            rect.left = Coordinate(*a);
        } else if (name == "y") {
            rect.top = Coordinate(*a);
        } else if (name == "width") {
            rect.right = Coordinate(*a);
        } else if (name == "height") {
            rect.bottom = Coordinate(*a);
        } else {
            view->InitAttribute(UTF8ToUnicode(name), UTF8ToUnicode(a->Value()));
        }
    }
    view->SetRect(Rect{rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom});
    if (depth >= kMaxDepth) {
        std::cerr << "skin: " << UnicodeToUTF8(file) << ": views nested too deeply\n";
        return view;
    }
    for (auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        view->AddChild(Build(*child, file, depth + 1));
    }
    view->OnLayoutLoaded();
    return view;
}

// A list row's layout is read once and then built from memory for each of its rows. The
// documents are only read once parsed, so several threads may build from one at a time.
std::shared_ptr<const tinyxml2::XMLDocument> ParsedLayout(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const tinyxml2::XMLDocument>> parsed;
    {
        std::lock_guard guard(mutex);
        if (auto found = parsed.find(path); found != parsed.end()) {
            return found->second;
        }
    }
    auto doc = std::make_shared<tinyxml2::XMLDocument>();
    if (doc->LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || doc->RootElement() == nullptr) {
        return nullptr;  // not kept: a layout that appears later is read then
    }
    std::lock_guard guard(mutex);
    return parsed.emplace(path, std::move(doc)).first->second;
}

}  // namespace

std::unique_ptr<CSkinView> LoadLayout(const std::wstring& file) {
    const std::string path = UnicodeToUTF8(GetLayoutPath(file));
    const std::shared_ptr<const tinyxml2::XMLDocument> doc = ParsedLayout(path);
    if (doc == nullptr) {
        std::cerr << "skin: cannot read layout " << path << '\n';
        auto view = Placeholder(file);
        view->SetRect(Rect{0, 0, 320, 120});
        return view;
    }
    return Build(*doc->RootElement(), file, 0);
}

}  // namespace SkinUI
