/*
 * Implements ConnectionService over the web API. Each method makes one request, turns the response
 * into text through DecipheredAnswer, and, except for the server list, parses that text into the
 * caller's answer structure.
 */
#include "main/web_connection_service.h"

#include "main/answer_text.h"

bool WebConnectionService::QueryBilling(const ConnectionReport& report, BillingAnswer& answer) {
    ApiResponse response;
    std::string text;
    return DecipheredAnswer(GetBilling(report, response), response, text) &&
           ParseBillingAnswer(std::move(text), answer);
}

// A failed request and an unreadable answer are reported as separate outcomes. True is passed
// because the request has already succeeded by this point.
ConnectionService::ConnectOutcome WebConnectionService::RequestConnect(
    const ConnectionReport& report, ConnectAnswer& answer) {
    ApiResponse response;
    if (!MakeConnect(report, response)) {
        return ConnectOutcome::RequestFailed;
    }
    std::string text;
    if (!DecipheredAnswer(true, response, text) || !ParseConnectAnswer(std::move(text), answer)) {
        return ConnectOutcome::Unreadable;
    }
    return ConnectOutcome::Parsed;
}

// The leading :: calls the free API function rather than this method. Its result is ignored.
void WebConnectionService::FreeConnect(const std::wstring& account, const std::wstring& session) {
    ApiResponse response;
    ::FreeConnect(account, session, response);
}

// The answer is left as deciphered text; the caller parses it.
bool WebConnectionService::LoadServerList(const std::wstring& account, std::string& answer) {
    ApiResponse response;
    return DecipheredAnswer(ServerList(account, response), response, answer);
}
