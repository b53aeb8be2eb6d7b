#pragma once
// The step between a request operation and its parser: the Base64 body of an attempt that
// answered 200, narrowed and deciphered with the answer key.

#include <string>

#include "webapi/api_response.h"

// False when the attempt did not answer 200, the body is empty or it does not decipher.
bool DecipherResponse(const ApiResponse& response, std::string& plain);
