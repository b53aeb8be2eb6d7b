#pragma once
// The modules the main window fetches on demand: helper programs whose absence the engine
// reports with a status code, and the network tools behind commands 120504-120509. The main
// window asks the questions and shows IDS_LOAD_MODULE_FAILED; these run the download dialog
// (modal, user-interface thread) and give its result: 1 success, 7 failure, 3 not started.

#include <cstdint>
#include <string>
#include <vector>

#include "skin/skin_types.h"

// "<base URL>/client/<file>" for every web server of the current list, in list order.
std::vector<std::wstring> ModuleUrls(const std::wstring& file);

// The module of status code 1000 (tunnel and SOCKS client), 1001 (adapter installer, run),
// 1002 (HTTP proxy) or 1004 (OpenVPN), downloaded over `owner` into the module folder. 3 for
// any other code, or when there is no module folder.
int RunModuleJob(int32_t statusCode, HWND owner);

// The tools archive, downloaded over `owner` and unpacked into the module folder.
int RunToolsJob(HWND owner);
