/*
 * Reads the profile and upgrade answers out of a parsed AnswerFrame, and forwards both requests to
 * the request envelope. ParseProfile makes one pass over the root's child elements, maps each
 * mail, server or domain element to an entry, and uses Replace so that the document replaces whole
 * lists rather than merging with them.
 */
#include "webapi/profile_upgrade.h"

#include <string_view>
#include <utility>

#include "webapi/answer_frame.h"
#include "webapi/request_envelope.h"

namespace {

using tinyxml2::XMLElement;

MailServerEntry ReadMailServer(const XMLElement& element) {
    MailServerEntry entry;
    ReadText(element, "protocal", entry.protocal);
    ReadText(element, "host", entry.host);
    ReadInteger(element, "port", entry.port);
    ReadBool(element, "useSSL", entry.useSSL);
    ReadText(element, "account", entry.account);
    ReadText(element, "password", entry.password);
    return entry;
}

WebServerEntry ReadWebServer(const XMLElement& element) {
    WebServerEntry entry;
    ReadText(element, "server", entry.server);
    ReadBool(element, "useSSL", entry.useSSL);
    ReadInteger(element, "httpPort", entry.http_port);
    ReadInteger(element, "httpsPort", entry.https_port);
    ReadText(element, "context", entry.context);
    return entry;
}

DomainEntry ReadDomain(const XMLElement& element) {
    DomainEntry entry;
    ReadText(element, "url", entry.url);
    return entry;
}

// Appends the entry, first clearing the list when this is the first entry of its kind.
template <typename Entry>
void Replace(std::vector<Entry>& list, bool& seen, Entry entry) {
    // `seen` lives for one ParseProfile call, so later elements of the same kind append instead of
    // clearing again.
    if (!seen) {
        list.clear();
        seen = true;
    }
    list.push_back(std::move(entry));
}

}  // namespace

bool GetProfile(SharedServerList<DomainEntry>& domains, ApiResponse& response) {
    return SendProfileRequest(domains, response);
}

bool Upgrade(const std::wstring& baseUrl, int32_t timeout, ApiResponse& response) {
    return SendUpgradeRequest(baseUrl, timeout, response);
}

bool ParseProfile(std::string text, ServerProfile& profile) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    bool seenMail = false;
    bool seenServer = false;
    bool seenDomain = false;
    // Elements with other names are ignored; the entries of each kind keep document order.
    for (const auto* child = frame.Root()->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string_view name = child->Name();
        if (name == "mail") {
            Replace(profile.mailServers, seenMail, ReadMailServer(*child));
        } else if (name == "server") {
            Replace(profile.webServers, seenServer, ReadWebServer(*child));
        } else if (name == "domain") {
            Replace(profile.domains, seenDomain, ReadDomain(*child));
        }
    }
    // A document with only unknown elements returns false and leaves `profile` as it was.
    return seenMail || seenServer || seenDomain;
}

bool ParseUpgradeAnswer(std::string text, UpgradeAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    const XMLElement& root = *frame.Root();
    // All four values come from the root element itself, and the result is true once the frame
    // parses, whichever values are missing.
    ReadInteger(root, "result", answer.result);
    ReadReal(root, "version", answer.version);
    ReadText(root, "url", answer.url);
    ReadBool(root, "force", answer.force);
    return true;
}
