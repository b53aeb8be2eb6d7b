#pragma once
// The simulator's configuration: an XML file naming its listeners and the service's state
// (accounts, groups and nodes, the profile lists, the upgrade answer, the download folder).
// Operations read their part of the document directly, so a new operation needs no change
// here.

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace sim {

struct ListenerConfig {
    std::string name;
    bool https = false;
    int port = 0;  // 0: any free port
};

class SimConfig {
public:
    // False, with a message in `error`, when the file is unreadable or names no listener.
    bool Load(const std::string& path, std::string& error);

    const std::vector<ListenerConfig>& Listeners() const { return listeners_; }
    // The document's root element (<service-sim>).
    const tinyxml2::XMLElement& Root() const { return *root_; }
    // For the one change made before serving: ports chosen at start (node_servers.h).
    tinyxml2::XMLElement& MutableRoot() { return *document_.RootElement(); }
    // The first child element of the root with that name and that attribute value.
    const tinyxml2::XMLElement* Find(const char* element, const char* attribute,
                                     const std::string& value) const;
    std::string CertificateFile() const;
    std::string KeyFile() const;
    std::string DownloadFolder() const;

private:
    std::string ChildAttribute(const char* element, const char* attribute) const;

    tinyxml2::XMLDocument document_;
    const tinyxml2::XMLElement* root_ = nullptr;
    std::vector<ListenerConfig> listeners_;
};

}  // namespace sim
