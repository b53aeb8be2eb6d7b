#include "webapi/mail_bootstrap.h"

#include <string>
#include <utility>
#include <vector>

#include "app/strings.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/mail_search.h"
#include "webapi/profile_upgrade.h"

namespace {

// A profile that lacks any of its three lists would leave the client without mailboxes, web
// servers or domains after the rewrite, so only a complete one is taken.
bool IsComplete(const ServerProfile& profile) {
    return !profile.mailServers.empty() && !profile.webServers.empty() && !profile.domains.empty();
}

}  // namespace

void ProfileFromMail(ServerProfile& profile) {
    std::vector<MailServerEntry> mailboxes;
    if (!LoadMailServers(mailboxes)) {
        return;
    }
    for (const MailServerEntry& mailbox : mailboxes) {
        const std::string url =
            WideToOem(MailboxUrl(mailbox.protocal, mailbox.useSSL, mailbox.host));
        ServerProfile found;
        const auto accept = [&found](const std::wstring& body) {
            found = {};
            return ParseProfile(WideToUtf8(body), found) && IsComplete(found);
        };
        if (FindConfigMail(url, WideToOem(mailbox.account), WideToOem(mailbox.password),
                           mailbox.port, accept)) {
            profile.mailServers = std::move(found.mailServers);
            profile.webServers = std::move(found.webServers);
            profile.domains = std::move(found.domains);
            return;
        }
    }
}
