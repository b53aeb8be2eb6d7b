#pragma once
// Reading the ServerList answer into the node catalogue.

#include <cstddef>
#include <string>

#include "nodes/node_catalogue.h"

// Far more than any service offers; an answer beyond them is refused like an unparsable one,
// so that a hostile answer cannot make the catalogue (or the document it is read from) grow
// without bound. Nodes count public and private ones together.
inline constexpr size_t kMaxServerListNodes = 20000;
inline constexpr size_t kMaxServerListGroups = 2000;

// Adds the answer's groups and nodes to `catalogue`; nothing is ever removed from it. True
// when the document parsed (the answer has no result code) within the limits above; on
// false the catalogue is as it was.
bool ParseServerList(std::string text, NodeCatalogue& catalogue);
