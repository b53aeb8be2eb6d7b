#pragma once
// Looking through one mailbox for a configuration mail whose profile the caller accepts.

#include <cstdint>
#include <functional>
#include <string>

#include "webapi/mail_util.h"

// "imap%s://%s" when `protocal` is exactly "imap", else "pop3%s://%s"; the first %s is "s"
// when `useSSL` is true.
std::wstring MailboxUrl(const std::wstring& protocal, bool useSSL, const std::wstring& host);

// Lists the mailbox and reads its configuration mails in mailbox order, handing each repaired
// body to `accept` until it returns true; returns whether one was accepted. A mailbox that
// cannot be reached or listed and a message that cannot be read are skipped without a word.
bool FindConfigMail(const std::string& url, const std::string& userName,
                    const std::string& password, int32_t port,
                    const std::function<bool(const std::wstring&)>& accept,
                    MailTimeLimits limits = {});
