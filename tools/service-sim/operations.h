#pragma once
// The web API operations the simulator answers. Each group of operations lives in a file of
// its own and registers its handlers here under the area, version and name the service
// publishes it at ("Win/1.0/UserLogin", "Win/1.1/ServerList", "AOS/1.0/BindPhone"), so that a
// request to the wrong area or version is not answered.

#include <tinyxml2.h>

#include <map>
#include <string>

#include "sim_accounts.h"
#include "sim_config.h"

namespace sim {

using FormFields = std::map<std::string, std::string>;

struct OperationRequest {
    const std::string& listener;
    const FormFields& fields;
    const SimConfig& config;
    AccountBook& accounts;
};

// Fills the answer's root element (attributes and child elements) for one request.
using OperationHandler = void (*)(const OperationRequest& request, tinyxml2::XMLElement& root);
using OperationTable = std::map<std::string, OperationHandler>;

// The operation at "<area>/<version>/<name>"; null for an unknown one.
OperationHandler FindOperation(const std::string& path);

// One per file of operations.
void AddAccountOperations(OperationTable& table);
void AddPhoneOperations(OperationTable& table);
void AddConnectionOperations(OperationTable& table);
void AddServiceOperations(OperationTable& table);

// A form field, empty when absent.
std::string Field(const FormFields& fields, const char* key);
// An attribute's text, empty when absent.
const char* Text(const tinyxml2::XMLElement& element, const char* name);
// Deep copies of every child element of the configuration's <name> element into the answer.
void CopyChildren(const SimConfig& config, const char* name, tinyxml2::XMLElement& root);

// Copies every attribute of `from` onto `to`.
void CopyAttributes(const tinyxml2::XMLElement& from, tinyxml2::XMLElement& to);

}  // namespace sim
