/*
 * Loads the simulator's XML configuration into document_, keeps its root element, and collects the
 * listener elements into listeners_. It then answers lookups among the root's children. Load must
 * succeed before Find or ChildAttribute are used, since both dereference root_. The TLS file paths
 * fall back to files in the directory given by the TERVANE_SIM_CERT_DIR macro.
 */
#include "sim_config.h"

namespace sim {

bool SimConfig::Load(const std::string& path, std::string& error) {
    if (document_.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot read configuration " + path + ": " + document_.ErrorStr();
        return false;
    }
    root_ = document_.RootElement();
    if (root_ == nullptr) {
        error = "configuration has no root element";
        return false;
    }
    for (const auto* listener = root_->FirstChildElement("listener"); listener != nullptr;
         listener = listener->NextSiblingElement("listener")) {
        ListenerConfig config;
        config.name = listener->Attribute("name") ? listener->Attribute("name") : "";
        const char* scheme = listener->Attribute("scheme");
        // Only the exact text "https" enables TLS; any other scheme, or none, means plain HTTP.
        config.https = scheme != nullptr && std::string(scheme) == "https";
        // An absent port reads as 0.
        config.port = listener->IntAttribute("port", 0);
        if (config.name.empty()) {
            error = "every listener needs a name";
            return false;
        }
        // listeners_ keeps document order, which main relies on to pair each listener with its
        // port.
        listeners_.push_back(config);
    }
    if (listeners_.empty()) {
        error = "configuration names no listener";
        return false;
    }
    return true;
}

const tinyxml2::XMLElement* SimConfig::Find(const char* element, const char* attribute,
                                            const std::string& value) const {
    // The first child whose attribute equals value wins.
    for (const auto* child = root_->FirstChildElement(element); child != nullptr;
         child = child->NextSiblingElement(element)) {
        const char* text = child->Attribute(attribute);
        if (text != nullptr && value == text) {
            return child;
        }
    }
    return nullptr;
}

std::string SimConfig::ChildAttribute(const char* element, const char* attribute) const {
    const auto* child = root_->FirstChildElement(element);
    const char* text = child != nullptr ? child->Attribute(attribute) : nullptr;
    return text != nullptr ? text : "";
}

std::string SimConfig::CertificateFile() const {
    std::string file = ChildAttribute("tls", "cert");
    // The macro and the file name are adjacent string literals, joined at compile time into a
    // single path.
    return file.empty() ? TERVANE_SIM_CERT_DIR "/sim-cert.pem" : file;
}

std::string SimConfig::KeyFile() const {
    std::string file = ChildAttribute("tls", "key");
    return file.empty() ? TERVANE_SIM_CERT_DIR "/sim-key.pem" : file;
}

std::string SimConfig::DownloadFolder() const {
    return ChildAttribute("downloads", "folder");
}

}  // namespace sim
