#pragma once
// The table of messages a mailbox listed, and the readers of the two listing answers. Keys keep
// the order the server listed them in, so messages are tried in mailbox order.

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class MailListing {
public:
    using Entry = std::pair<std::string, std::string>;

    // A key already present keeps its first value; returns whether the entry was added.
    bool Insert(std::string key, std::string value);
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
    std::unordered_set<std::string> keys_;
};

// A POP3 list answer: one "number size" line per message. Lines are cut at "\r\n" and trimmed
// of spaces; pieces shorter than two characters or without a space are skipped, the rest split
// at the first space into key and value. Fails when the answer holds nothing but spaces.
bool ParseListingAnswer(std::string_view answer, MailListing& listing);

// Untagged "* n FETCH (UID u RFC822.SIZE s)" lines, items in any order: key u, value s. Lines
// that lack either item or carry something other than digits are skipped. Fails like the POP3
// reader on an answer of spaces.
bool ParseImapListingAnswer(std::string_view answer, MailListing& listing);

// The message text inside the answer stream of a single-message IMAP FETCH: the literal
// announced by "{size}" at the end of the first untagged FETCH line. Fails when the stream has
// no such line, the size is not a plain number up to `maxBytes`, or the literal is cut short.
bool ExtractImapFetchLiteral(std::string_view stream, size_t maxBytes, std::string& message);
