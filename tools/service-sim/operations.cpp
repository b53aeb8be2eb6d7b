#include "operations.h"

namespace sim {

namespace {

OperationTable BuildTable() {
    OperationTable table;
    AddAccountOperations(table);
    AddServiceOperations(table);
    return table;
}

}  // namespace

OperationHandler FindOperation(const std::string& name) {
    static const OperationTable table = BuildTable();
    auto found = table.find(name);
    return found != table.end() ? found->second : nullptr;
}

void CopyAttributes(const tinyxml2::XMLElement& from, tinyxml2::XMLElement& to) {
    for (const auto* attribute = from.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        to.SetAttribute(attribute->Name(), attribute->Value());
    }
}

}  // namespace sim
