/*
 * Parses the head of an HTTP request while it is still arriving: the method and target come from
 * the request line, Content-Length from the header lines, and the result says whether head and
 * body are all there. TakeLine and TakeWord consume from the front of a string_view, so the text
 * is walked once without copying, and the head length is simply how far that walk got.
 */
#include "engine/pac_request.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/strings.h"

namespace {

// Takes the next line ending at "\n" (a "\r" before it dropped); nothing when no "\n" is left.
std::optional<std::string_view> TakeLine(std::string_view& text) {
    // Without a "\n" the line may still be arriving, so nothing is consumed.
    size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Takes the next word of `text` separated by spaces; "" when none is left.
std::string_view TakeWord(std::string_view& text) {
    // Only spaces left also empties `text`, so a later call finds nothing either.
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // find gives npos for the last word; min turns that into the word running to the end.
    size_t end = std::min(text.find(' '), text.size());
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// Compares ASCII letters only; the unsigned char casts keep bytes above 127 valid for tolower.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

PacParseResult ParsePacRequest(std::string_view received, PacRequest& request) {
    std::string_view rest = received.substr(0, kPacRequestHeadLimit);
    // Text after a NUL byte is never seen, as if the head were a C string.
    rest = rest.substr(0, rest.find('\0'));
    // A head that starts with a line end stays kIncomplete however much more arrives.
    if (rest.empty() || rest.front() == '\n') {
        return PacParseResult::kIncomplete;
    }
    std::optional<std::string_view> requestLine = TakeLine(rest);
    if (!requestLine) {
        return PacParseResult::kIncomplete;
    }
    std::string_view method = TakeWord(*requestLine);
    if (EqualsIgnoringCase(method, "GET")) {
        request.method = PacMethod::kGet;
    } else if (EqualsIgnoringCase(method, "POST")) {
        request.method = PacMethod::kPost;
    } else {
        return PacParseResult::kNotSupported;
    }
    std::string_view target = TakeWord(*requestLine);
    // A request line with a method but no target never completes once its line end has arrived.
    if (target.empty()) {
        return PacParseResult::kIncomplete;
    }
    request.target = std::string(target);
    // Reset on each call, so a request parsed again with more bytes keeps no stale length; a later
    // Content-Length line replaces an earlier one.
    request.contentLength = 0;
    for (;;) {
        std::optional<std::string_view> line = TakeLine(rest);
        if (!line) {
            return PacParseResult::kIncomplete;
        }
        if (line->empty()) {
            break;
        }
        size_t colon = line->find(':');
        if (colon != std::string_view::npos &&
            EqualsIgnoringCase(line->substr(0, colon), "Content-Length")) {
            request.contentLength = TextToLong(line->substr(colon + 1));
        }
    }
    // Distance consumed, blank line included: "GET /proxy.pac HTTP/1.1\r\n\r\n" gives 27.
    request.headLength = static_cast<size_t>(rest.data() - received.data());
    // A GET body is never waited for.
    int64_t expected = request.method == PacMethod::kGet ? 0 : request.contentLength;
    int64_t arrived = static_cast<int64_t>(received.size() - request.headLength);
    // POST with Content-Length 10 and 4 bytes after the head: 6 still expected, kIncomplete. Bytes
    // beyond the limit still count as arrived.
    request.bodyExpected = expected > arrived ? static_cast<int32_t>(expected - arrived) : 0;
    return request.bodyExpected == 0 ? PacParseResult::kComplete : PacParseResult::kIncomplete;
}
