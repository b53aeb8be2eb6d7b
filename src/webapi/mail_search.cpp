/*
 * Builds a mailbox URL from stored settings, and walks one mailbox's listing through CMailUtil,
 * repairing each fetched body before the caller's check sees it.
 */
#include "webapi/mail_search.h"

#include "app/strings.h"
#include "webapi/mail_message.h"

std::wstring MailboxUrl(const std::wstring& protocal, bool useSSL, const std::wstring& host) {
    return FormatText(protocal == L"imap" ? L"imap%s://%s" : L"pop3%s://%s", useSSL ? L"s" : L"",
                      host.c_str());
}

bool FindConfigMail(const std::string& url, const std::string& userName,
                    const std::string& password, int32_t port,
                    const std::function<bool(const std::wstring&)>& accept, MailTimeLimits limits) {
    CMailUtil mailbox(url, userName, password, port, limits);
    MailListing listing;
    if (!mailbox.List(listing)) {
        return false;
    }
    for (const auto& [key, size] : listing.Entries()) {
        // The listed size spares fetching a message that would only be cut off.
        if (TextToLong(size) > static_cast<int32_t>(kMaxMailMessageBytes)) {
            continue;
        }
        MailMessage message;
        // Fetch succeeds only for the configuration mail, so `accept` sees only bodies that passed
        // the type and subject check.
        if (mailbox.Fetch(key, message) && accept(RepairMailBody(std::move(message.bodyText)))) {
            return true;
        }
    }
    return false;
}
