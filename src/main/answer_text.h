#pragma once
// The deciphered text of a web API answer.

#include <string>

#include "webapi/api_response.h"

// True, with `text` filled, when the request was answered with HTTP 200 and a body that
// deciphers.
bool DecipheredAnswer(bool requested, const ApiResponse& response, std::string& text);
