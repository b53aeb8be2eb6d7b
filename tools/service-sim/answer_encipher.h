#pragma once
// Enciphers an answer the way the service does: the XML text zero-filled to whole 8-byte
// blocks, three-key Triple DES in ECB mode under the answer key, Base64 on one line.

#include <string>

namespace sim {

std::string EncipherAnswer(const std::string& xml);

}  // namespace sim
