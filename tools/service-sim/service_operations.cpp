// Operations about the service itself: its profile (servers, domains, mailboxes) and the
// newest client version.
#include "operations.h"

namespace sim {

namespace {

// The children of <profile> become the answer's children, as they stand.
void GetProfile(const OperationRequest& request, tinyxml2::XMLElement& root) {
    CopyChildren(request.config, "profile", root);
}

// <upgrade result version url force/> becomes the answer's attributes.
void Upgrade(const OperationRequest& request, tinyxml2::XMLElement& root) {
    root.SetAttribute("result", 0);
    if (const auto* upgrade = request.config.Root().FirstChildElement("upgrade")) {
        CopyAttributes(*upgrade, root);
    }
}

}  // namespace

void AddServiceOperations(OperationTable& table) {
    table["Win/1.0/GetProfile"] = GetProfile;
    table["Win/1.0/Upgrade"] = Upgrade;
}

}  // namespace sim
