#pragma once
// Reads one mailbox over POP3 or IMAP (the scheme of the URL decides; "imap" and "imaps" are
// IMAP, everything else is handed to the transfer library as it stands). Every operation is a
// synchronous transfer on its own connection and never changes the mailbox: no message is
// deleted, and none is marked as seen.

#include <cstddef>
#include <cstdint>
#include <string>

#include "webapi/mail_listing.h"

// The configuration mail is a small text; anything bigger is not read into memory.
constexpr size_t kMaxMailMessageBytes = 1024 * 1024;
// About a hundred thousand messages; a longer listing is refused rather than held.
constexpr size_t kMaxMailListingBytes = 2 * 1024 * 1024;

// A mailbox that accepts the connection and then stalls must not hold start-up: the transfer
// ends when connecting takes longer than `connectSeconds`, when fewer than one byte per second
// arrives for `stallSeconds`, or after `totalSeconds` in all.
struct MailTimeLimits {
    long connectSeconds = 10;
    long stallSeconds = 15;
    long totalSeconds = 120;
};

struct MailMessage {
    std::wstring bodyText;
};

class CMailUtil {
public:
    // `url` is the mailbox URL without a path ("pop3s://host", "imap://host"); `port` 0 keeps
    // the protocol's default port.
    CMailUtil(std::string url, std::string userName, std::string password, int32_t port,
              MailTimeLimits limits = {});

    // Fills `listing` with message key and size, in mailbox order: message numbers for POP3,
    // UIDs of INBOX for IMAP. False when the transfer fails or the answer is empty.
    bool List(MailListing& listing) const;

    // True when the message under `key` is the configuration mail; its body is then in
    // `message`. Keys are decimal numbers; anything else is not a message.
    bool Fetch(const std::string& key, MailMessage& message) const;

private:
    bool IsImap() const;
    bool FetchRaw(const std::string& key, std::string& raw) const;

    std::string url_;
    std::string userName_;
    std::string password_;
    int32_t port_;
    MailTimeLimits limits_;
};
