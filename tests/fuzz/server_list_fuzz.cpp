// The ServerList answer into a catalogue that already holds a node, as on a reload.
#include <cstddef>
#include <cstdint>

#include "nodes/server_list_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NodeCatalogue catalogue;
    catalogue.nodes[L"127.0.0.1"].ip = L"127.0.0.1";
    if (ParseServerList(std::string(reinterpret_cast<const char*>(data), size), catalogue)) {
        for (const NodeGroup& group : catalogue.groups) {
            catalogue.NodesOf(group);
        }
    }
    return 0;
}
