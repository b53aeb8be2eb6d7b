/*
 * Sends one fuzz input to one of the answer readers, chosen by index. Each reader fills a fresh
 * answer object, which is then discarded.
 */
#pragma once
// Every reader of a deciphered answer, for the fuzz targets of the answer path.

#include <cstddef>
#include <string>

#include "nodes/server_list_parser.h"
#include "webapi/account_operations.h"
#include "webapi/connect_answer.h"
#include "webapi/profile_upgrade.h"
#include "webapi/service_operations.h"

namespace fuzz {

// Equals the number of branches below: nine numbered cases plus the default.
inline constexpr size_t kAnswerParsers = 10;

// Runs answer parser number `which` (below kAnswerParsers) over the text.
inline void RunAnswerParser(size_t which, const std::string& text) {
    // Each case builds its own answer object, so nothing carries over from an earlier input.
    switch (which) {
        case 0: {
            ResultAnswer answer;
            ParseResultAnswer(text, answer);
            break;
        }
        case 1: {
            LoginAnswer answer;
            ParseLoginAnswer(text, answer);
            break;
        }
        case 2: {
            BindPhoneAnswer answer;
            ParseBindPhoneAnswer(text, answer);
            break;
        }
        case 3: {
            LocationAnswer answer;
            ParseLocationAnswer(text, answer);
            break;
        }
        case 4: {
            ConnectAnswer answer;
            ParseConnectAnswer(text, answer);
            break;
        }
        case 5: {
            BillingAnswer answer;
            ParseBillingAnswer(text, answer);
            break;
        }
        case 6: {
            PingAnswer answer;
            ParsePingAnswer(text, answer);
            break;
        }
        case 7: {
            ServerProfile profile;
            ParseProfile(text, profile);
            break;
        }
        case 8: {
            UpgradeAnswer answer;
            ParseUpgradeAnswer(text, answer);
            break;
        }
        // Catches index 9 and every larger value, so an index at or above kAnswerParsers also
        // parses the text as a server list.
        default: {
            NodeCatalogue catalogue;
            ParseServerList(text, catalogue);
            break;
        }
    }
}

}  // namespace fuzz
