/*
 * Reads the connection answer. Once AnswerFrame has parsed the text, the root's result attribute
 * and the first child of each of four element kinds are copied into a ConnectAnswer. Each kind has
 * a reader that starts from its settings' default values and overwrites only the attributes that
 * are present, and ReadFirst appends that record to the matching list of the answer.
 */
#include "webapi/connect_answer.h"

#include <utility>

#include "webapi/answer_frame.h"

namespace {

// bridge and confuse share this reader because both elements carry the same set of attributes.
ObfsSettings ReadObfs(const tinyxml2::XMLElement& element) {
    ObfsSettings settings;
    ReadInteger(element, "obfProt", settings.obfProt);
    ReadInteger(element, "timeout", settings.timeout);
    ReadText(element, "method", settings.method);
    ReadText(element, "obfSecret", settings.obfSecret);
    ReadText(element, "protocol", settings.protocol);
    ReadText(element, "proParam", settings.proParam);
    ReadText(element, "obfs", settings.obfs);
    ReadText(element, "obfsParam", settings.obfsParam);
    ReadText(element, "redirect", settings.redirect);
    ReadBool(element, "dnsIpV6", settings.dnsIpV6);
    ReadBool(element, "direct", settings.direct);
    return settings;
}

OpenVpnSettings ReadOpenVpn(const tinyxml2::XMLElement& element) {
    OpenVpnSettings settings;
    ReadInteger(element, "port", settings.port);
    ReadText(element, "cipher", settings.cipher);
    ReadText(element, "compact", settings.compact);
    ReadText(element, "connect", settings.connect);
    ReadText(element, "forward", settings.forward);
    return settings;
}

ShadowVpnSettings ReadShadowVpn(const tinyxml2::XMLElement& element) {
    ShadowVpnSettings settings;
    ReadInteger(element, "port", settings.port);
    ReadText(element, "secret", settings.secret);
    ReadText(element, "forward", settings.forward);
    return settings;
}

// The first child of that name, read into a record appended to `list`.
template <typename Settings, typename Reader>
void ReadFirst(const tinyxml2::XMLElement& root, const char* name, Reader read,
               std::vector<Settings>& list) {
    // FirstChildElement returns only the first match, so each call adds at most one record, and an
    // absent element leaves the list as it was.
    if (const auto* element = root.FirstChildElement(name)) {
        list.push_back(read(*element));
    }
}

}  // namespace

bool ParseConnectAnswer(std::string text, ConnectAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    // Root is not null here, because Parse returns true only when the document has a first
    // element.
    const tinyxml2::XMLElement& root = *frame.Root();
    // Lists already in `answer` are appended to, not cleared, so a caller that reuses an answer
    // keeps its earlier records.
    ReadInteger(root, "result", answer.result);
    ReadFirst(root, "bridge", ReadObfs, answer.bridge);
    ReadFirst(root, "confuse", ReadObfs, answer.confuse);
    ReadFirst(root, "openvpn", ReadOpenVpn, answer.openvpn);
    ReadFirst(root, "shadowvpn", ReadShadowVpn, answer.shadowvpn);
    return true;
}
