#pragma once
// The modules the main window fetches on demand: helper programs whose absence the engine
// reports with a status code, and the network tools behind commands 120504-120509. Both run
// on the user-interface thread (the download dialog is modal).

#include <cstdint>
#include <string>
#include <vector>

#include "skin/skin_types.h"

// "<base URL>/client/<file>" for every web server of the current list, in list order.
std::vector<std::wstring> ModuleUrls(const std::wstring& file);

// The notice bar's action for a missing module: status codes 1000 (tunnel and SOCKS client),
// 1001 (adapter installer), 1002 (HTTP proxy) and 1004 (OpenVPN) download and unpack (or run)
// their module with the download dialog over `owner`; a result other than 1 shows
// IDS_LOAD_MODULE_FAILED. Returns the job's result; 3 for any other code, or when there is no
// module folder.
int DownloadMissingModule(int32_t statusCode, HWND owner);

inline constexpr UINT kFirstToolCommand = 120504;
inline constexpr UINT kLastToolCommand = 120509;

// The program of a tool command below the module folder; empty for other ids.
std::wstring ToolProgramPath(UINT commandId);

// A tool command: when the program is missing and a web server is known, asks
// (IDS_NOTFOUND_APPS) whether to download the tools and does so on Yes; then starts the
// program when it exists. True when it was started.
bool StartTool(UINT commandId, HWND owner);
