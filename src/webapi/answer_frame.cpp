/*
 * Parses a deciphered answer into an XML document that the frame keeps, and gives the answer
 * parsers small readers that convert one attribute each. Parse trims whatever follows the closing
 * root tag before the XML parser sees it, so zero padding never reaches tinyxml2. Root then points
 * into the frame's own document, so the frame must outlive every element read through it. The
 * numeric readers follow atol and atof rules without depending on the locale.
 */
#include "webapi/answer_frame.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <string_view>

#include "app/strings.h"

bool AnswerFrame::Parse(std::string text) {
    // Reset first, so that a failed Parse never leaves Root pointing into an earlier document.
    root_ = nullptr;
    document_.Clear();
    if (text.empty()) {
        return false;
    }
    constexpr std::string_view kCloseRoot = "</root>";
    // rfind takes the last closing tag, so only the bytes after the document's real end are
    // dropped.
    size_t end = text.rfind(kCloseRoot);
    if (end != std::string::npos) {
        end += kCloseRoot.size();
    } else {
        end = text.rfind('>');
        if (end == std::string::npos) {
            return false;
        }
        end += 1;
    }
    if (document_.Parse(text.data(), end) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    root_ = document_.FirstChildElement();
    return root_ != nullptr;
}

void ReadInteger(const tinyxml2::XMLElement& element, const char* name, int32_t& field) {
    if (const char* value = element.Attribute(name)) {
        field = TextToLong(std::string_view(value));
    }
}

namespace {

// atof without the locale: leading white space and a "+" are allowed, and whatever cannot
// start a number gives 0.
double LeadingReal(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) {
        return 0.0;
    }
    text.remove_prefix(start);
    // The "+" is dropped because from_chars rejects it, but "+-5" keeps its "+", so it reads as 0
    // rather than -5.
    if (text.front() == '+' && (text.size() < 2 || text[1] != '-')) {
        text.remove_prefix(1);
    }
    double value = 0.0;
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that cannot continue the number, so "3.5kg" gives
    // 3.5; a parse failure or an out-of-range value gives 0.
    return error == std::errc() ? value : 0.0;
}

}  // namespace

void ReadReal(const tinyxml2::XMLElement& element, const char* name, double& field) {
    if (const char* value = element.Attribute(name)) {
        field = LeadingReal(value);
    }
}

void ReadReal(const tinyxml2::XMLElement& element, const char* name, float& field) {
    if (const char* value = element.Attribute(name)) {
        // Converting a double beyond the float range is undefined: clamp it first.
        field = static_cast<float>(std::clamp<double>(LeadingReal(value), -FLT_MAX, FLT_MAX));
    }
}

void ReadText(const tinyxml2::XMLElement& element, const char* name, std::wstring& field) {
    if (const char* value = element.Attribute(name)) {
        field = Utf8ToWide(value);
    }
}

void ReadBool(const tinyxml2::XMLElement& element, const char* name, bool& field) {
    if (const char* value = element.Attribute(name)) {
        field = ParseBool(value);
    }
}
