#pragma once
// Reading the ServerList answer into the node catalogue.

#include <string>

#include "nodes/node_catalogue.h"

// Adds the answer's groups and nodes to `catalogue`; nothing is ever removed from it. True
// when the document parsed (the answer has no result code).
bool ParseServerList(std::string text, NodeCatalogue& catalogue);
