#include "webapi/mail_message.h"

#include <mimetic/mimetic.h>

#include "app/strings.h"

bool ReadConfigMessage(const std::string& raw, std::wstring* bodyText) {
    // Only the top entity matters: child parts, preamble and epilogue are not loaded, which also
    // keeps a hostile nesting of parts from driving the parser's recursion.
    mimetic::MimeEntity entity(raw.begin(), raw.end(),
                               mimetic::imChildParts | mimetic::imPreamble | mimetic::imEpilogue);
    const mimetic::Header& header = entity.header();
    if (header.contentType().str().find("text/plain") == std::string::npos ||
        header.field("subject").value() != "VpnConfig") {
        return false;
    }
    *bodyText = AnsiToWide(TrimSpaces(entity.body()));
    return true;
}

std::wstring RepairMailBody(std::wstring body) {
    return ReplaceAll(ReplaceAll(std::move(body), L"=\r\n", L""), L"=3D\"", L"=\"");
}
