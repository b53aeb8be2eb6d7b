// What a mailbox sends: the POP3 and IMAP listings, an IMAP FETCH stream and the message
// itself. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "webapi/mail_listing.h"
#include "webapi/mail_message.h"
#include "webapi/mail_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    MailListing listing;
    switch (data[0] % 4) {
        case 0:
            ParseListingAnswer(text, listing);
            break;
        case 1:
            ParseImapListingAnswer(text, listing);
            break;
        case 2: {
            std::string message;
            ExtractImapFetchLiteral(text, kMaxMailMessageBytes, message);
            break;
        }
        default: {
            std::wstring body;
            if (ReadConfigMessage(text, &body)) {
                RepairMailBody(body);
            }
            break;
        }
    }
    return 0;
}
