/*
 * Builds the operation table once from each group's registration function. Also provides helpers
 * the handlers share: reading form fields and attributes with empty defaults, and copying
 * configuration XML into answers.
 */
#include "operations.h"

namespace sim {

namespace {

OperationTable BuildTable() {
    OperationTable table;
    AddAccountOperations(table);
    AddPhoneOperations(table);
    AddConnectionOperations(table);
    AddServiceOperations(table);
    return table;
}

}  // namespace

OperationHandler FindOperation(const std::string& path) {
    // The function-local static is built on first use, and its initialization is thread-safe in
    // C++11. A path registered twice keeps the handler from the later call in BuildTable.
    static const OperationTable table = BuildTable();
    auto found = table.find(path);
    return found != table.end() ? found->second : nullptr;
}

void CopyAttributes(const tinyxml2::XMLElement& from, tinyxml2::XMLElement& to) {
    for (const auto* attribute = from.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        to.SetAttribute(attribute->Name(), attribute->Value());
    }
}

std::string Field(const FormFields& fields, const char* key) {
    auto found = fields.find(key);
    return found != fields.end() ? found->second : "";
}

const char* Text(const tinyxml2::XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

void CopyChildren(const SimConfig& config, const char* name, tinyxml2::XMLElement& root) {
    const auto* source = config.Root().FirstChildElement(name);
    if (source == nullptr) {
        return;
    }
    for (const auto* child = source->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        // DeepClone makes the copy in the answer's document, because a tinyxml2 node belongs to
        // the document that created it.
        root.InsertEndChild(child->DeepClone(root.GetDocument()));
    }
}

}  // namespace sim
