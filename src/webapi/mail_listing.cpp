/*
 * Turns the raw listing answers of a mailbox into a MailListing, and pulls one message out of an
 * IMAP FETCH answer stream. Both listing readers cut the answer into CRLF pieces, trim each piece
 * and insert a key and a size, so server order is kept and the first value of a key wins.
 */
#include "webapi/mail_listing.h"

#include <algorithm>
#include <cctype>

#include "app/strings.h"

namespace {

// An empty view fails, so a missing UID, size or sequence number is rejected.
bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Calls `onLine` with every piece of `answer` between "\r\n" separators.
template <typename OnLine>
void ForEachCrlfPiece(std::string_view answer, OnLine onLine) {
    size_t start = 0;
    while (true) {
        size_t end = answer.find("\r\n", start);
        // With npos as the count the last piece runs to the end, so an answer ending in "\r\n"
        // yields an empty last piece, which the readers skip.
        onLine(answer.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 2;
    }
}

// Reads "NAME value NAME value ..." between the parentheses of a FETCH line.
bool ReadUidAndSize(std::string_view items, std::string& uid, std::string& size) {
    std::vector<std::string> words;
    SplitAny(items, " ", words);
    // Items are read in pairs, so an odd trailing word is ignored and a repeated name keeps its
    // last value; "UID 17 RFC822.SIZE 2048" gives uid 17 and size 2048.
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        if (words[i] == "UID") {
            uid = words[i + 1];
        } else if (words[i] == "RFC822.SIZE") {
            size = words[i + 1];
        }
    }
    return IsDigits(uid) && IsDigits(size);
}

}  // namespace

bool MailListing::Insert(std::string key, std::string value) {
    // The set holds the key before the key is moved into the vector, so a duplicate never reaches
    // Entries.
    if (!keys_.insert(key).second) {
        return false;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

bool ParseListingAnswer(std::string_view answer, MailListing& listing) {
    if (TrimSpaces(answer).empty()) {
        return false;
    }
    ForEachCrlfPiece(answer, [&listing](std::string_view piece) {
        std::string line = TrimSpaces(piece);
        size_t space = line.find(' ');
        if (line.size() < 2 || space == std::string::npos) {
            return;
        }
        // The value is the rest of the line after the first space: "3 1024" gives key 3 and value
        // 1024.
        listing.Insert(line.substr(0, space), line.substr(space + 1));
    });
    return true;
}

bool ParseImapListingAnswer(std::string_view answer, MailListing& listing) {
    if (TrimSpaces(answer).empty()) {
        return false;
    }
    ForEachCrlfPiece(answer, [&listing](std::string_view piece) {
        std::string line = TrimSpaces(piece);
        // For "* 12 FETCH (UID 40 RFC822.SIZE 900)" fetch is 4, and the text between "* " and it
        // is "12".
        size_t fetch = line.find(" FETCH (");
        if (!line.starts_with("* ") || fetch == std::string::npos || !line.ends_with(")") ||
            !IsDigits(std::string_view(line).substr(2, fetch - 2))) {
            return;
        }
        // 8 is the length of " FETCH (", and the length given below drops the closing ")".
        size_t itemsStart = fetch + 8;
        std::string uid;
        std::string size;
        if (ReadUidAndSize(std::string_view(line).substr(itemsStart, line.size() - 1 - itemsStart),
                           uid, size)) {
            listing.Insert(std::move(uid), std::move(size));
        }
    });
    return true;
}

bool ExtractImapFetchLiteral(std::string_view stream, size_t maxBytes, std::string& message) {
    size_t start = 0;
    // Only lines ended by '\n' are read; a stream cut mid-line fails.
    while (start < stream.size()) {
        size_t end = stream.find('\n', start);
        if (end == std::string_view::npos) {
            return false;
        }
        std::string_view line = stream.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        start = end + 1;
        size_t open = line.rfind('{');
        if (!line.starts_with("* ") || line.find(" FETCH (") == std::string_view::npos ||
            !line.ends_with('}') || open == std::string_view::npos) {
            continue;
        }
        // For a line ending in "{1234}" the digits are "1234".
        std::string_view digits = line.substr(open + 1, line.size() - open - 2);
        // More digits than any size up to the cap can have would overflow the reading below.
        if (!IsDigits(digits) || digits.size() > 12) {
            return false;
        }
        size_t size = std::stoull(std::string(digits));
        // The literal starts right after the announcing line's newline, so fewer bytes left than
        // announced means it was cut short.
        if (size > maxBytes || stream.size() - start < size) {
            return false;
        }
        message.assign(stream.substr(start, size));
        return true;
    }
    return false;
}
