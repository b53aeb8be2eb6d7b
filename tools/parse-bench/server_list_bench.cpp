// Time and peak resident memory of reading a hostile ServerList answer: 1,230,551 bare
// <node ip="N"/> elements, enciphered as the service does (just under the transport's 32 MiB
// cap), deciphered and parsed as the server list worker does. An argument gives another
// number of nodes (the largest answer the parser accepts, for one).
#include <crypto++/base64.h>
#include <crypto++/des.h>
#include <crypto++/filters.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nodes/server_list_parser.h"
#include "webapi/answer_cipher.h"
#include "webapi/answer_reader.h"

namespace {

std::string HostileAnswer(int nodes) {
    std::string xml = "<root><list><server type=\"overseas\" name=\"A\" code=\"a\">";
    for (int i = 0; i < nodes; ++i) {
        xml += "<node ip=\"" + std::to_string(i) + "\"/>";
    }
    xml += "</server></list></root>";
    xml.resize((xml.size() + 8) / 8 * 8, '\0');
    CryptoPP::DES_EDE3::Encryption cipher(reinterpret_cast<const CryptoPP::byte*>(kAnswerKey),
                                          kAnswerKeyLength);
    auto* bytes = reinterpret_cast<CryptoPP::byte*>(xml.data());
    cipher.AdvancedProcessBlocks(bytes, nullptr, bytes, xml.size(), 0);
    std::string encoded;
    CryptoPP::StringSource encoding(
        xml, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false));
    return encoded;
}

// Resident kibibytes now (VmRSS) or at the peak (VmHWM) of this process.
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// Lets VmHWM measure from here on.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

int main(int argc, char** argv) {
    const int nodes = argc > 1 ? std::atoi(argv[1]) : 1230551;
    ApiResponse response;
    response.status = 200;
    {
        const std::string answer = HostileAnswer(nodes);
        response.body.assign(answer.begin(), answer.end());  // Base64 is ASCII
        std::printf("answer: %d nodes, %.1f MiB of Base64 (%.1f MiB held as wide text)\n", nodes,
                    answer.size() / 1048576.0, response.body.size() * sizeof(wchar_t) / 1048576.0);
    }
    const long before = StatusKiB("VmRSS");
    ResetPeak();
    const auto started = std::chrono::steady_clock::now();
    std::string plain;
    bool deciphered = DecipherResponse(response, plain);
    NodeCatalogue catalogue;
    bool parsed = deciphered && ParseServerList(std::move(plain), catalogue);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long peak = StatusKiB("VmHWM");
    std::printf("deciphered: %s, parsed: %s, %zu nodes kept\n", deciphered ? "yes" : "no",
                parsed ? "yes" : "no", catalogue.nodes.size());
    std::printf("time: %.2f s; resident before: %.1f MiB, peak: %.1f MiB (+%.1f MiB)\n", seconds,
                before / 1024.0, peak / 1024.0, (peak - before) / 1024.0);
    return 0;
}
