#pragma once
// The web API operations the simulator answers. Each group of operations lives in a file of
// its own and registers its handlers here; the server looks an operation up by the last
// segment of the request path ("/Win/1.0/UserLogin" → "UserLogin").

#include <tinyxml2.h>

#include <map>
#include <string>

#include "sim_config.h"

namespace sim {

using FormFields = std::map<std::string, std::string>;

struct OperationRequest {
    const std::string& listener;
    const FormFields& fields;
    const SimConfig& config;
};

// Fills the answer's root element (attributes and child elements) for one request.
using OperationHandler = void (*)(const OperationRequest& request, tinyxml2::XMLElement& root);
using OperationTable = std::map<std::string, OperationHandler>;

// Every operation the simulator knows; null for an unknown one.
OperationHandler FindOperation(const std::string& name);

// One per file of operations.
void AddAccountOperations(OperationTable& table);
void AddServiceOperations(OperationTable& table);

// Copies every attribute of `from` onto `to`.
void CopyAttributes(const tinyxml2::XMLElement& from, tinyxml2::XMLElement& to);

}  // namespace sim
