// Throughput of DecipherAnswer on a 64 KiB answer and of whole envelope requests (POST,
// fail-over bookkeeping, deciphering, frame) against tervane-sim on loopback.
#include <benchmark/benchmark.h>
#include <crypto++/base64.h>
#include <crypto++/des.h>
#include <crypto++/filters.h>

#include <memory>

#include "app/strings.h"
#include "support/service_sim.h"
#include "webapi/answer_cipher.h"
#include "webapi/answer_frame.h"
#include "webapi/request_envelope.h"

namespace {

// A 64 KiB answer enciphered as the service sends it, with the line breaks of a wrapped body.
std::string MakeAnswer() {
    std::string xml = "<root result=\"0\">";
    while (xml.size() < 64 * 1024 - 64) {
        xml += "<node name=\"Node\" address=\"127.0.0.1\" port=\"8388\"/>";
    }
    xml += "</root>";
    // The loop stops before 65472 bytes and one node adds 51, so the text ends below 65530 bytes
    // with its closing tag; padding with NULs brings it to exactly 64 KiB, a whole number of
    // 8-byte cipher blocks.
    xml.resize(64 * 1024, '\0');
    std::string blocks = xml;
    CryptoPP::DES_EDE3::Encryption cipher(reinterpret_cast<const CryptoPP::byte*>(kAnswerKey),
                                          kAnswerKeyLength);
    auto* bytes = reinterpret_cast<CryptoPP::byte*>(blocks.data());
    // With no xor input and no flags, each block is enciphered in place on its own.
    cipher.AdvancedProcessBlocks(bytes, nullptr, bytes, blocks.size(), 0);
    std::string encoded;
    // StringSource takes ownership of the encoder, which owns the sink; the encoder's default line
    // breaks give the wrapped body.
    CryptoPP::StringSource encoding(blocks, true,
                                    new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded)));
    return encoded;
}

void DecipherAnswer64KiB(benchmark::State& state) {
    // Built once outside the loop, so only deciphering is timed.
    const std::string answer = MakeAnswer();
    for (auto _ : state) {
        std::string plain;
        bool ok = DecipherAnswer(answer, kAnswerKey, plain);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(plain.data());
    }
    // Throughput counts the 64 KiB of plaintext, not the longer Base64 input.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(DecipherAnswer64KiB);

void EnvelopeLoginRoundTrip(benchmark::State& state) {
    test_support::ServiceSim sim(test_support::ServiceSim::HttpListener("web"),
                                 "<account name=\"alice\" password=\"pw\" session=\"S\"/>");
    if (!sim.Running()) {
        state.SkipWithError(sim.Error().c_str());
        return;
    }
    CurrentWebServers().Assign({{L"127.0.0.1", false, sim.Port("web"), 0, L"", 0}});
    const ApiCall login{"Win/1.0/UserLogin", {{"account", L"alice"}, {"password", L"pw"}}};
    for (auto _ : state) {
        ApiResponse response;
        std::string plain;
        AnswerFrame frame;
        // The chain short-circuits, so a failed send skips deciphering and parsing.
        bool ok = SendApiRequest(login, response) &&
                  DecipherAnswer(WideToOem(response.body), kAnswerKey, plain) && frame.Parse(plain);
        if (!ok) {
            state.SkipWithError("request failed");
            // Stopping at the first failure keeps failed requests out of the timing.
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// Real time is used because most of each iteration is spent waiting on the socket, not on the CPU.
BENCHMARK(EnvelopeLoginRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
