#pragma once
// A download job: fetch a file from the first candidate URL that answers 200, then run it
// (an installer) or unpack it (a module archive). The work itself, without the dialog that
// shows it.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "webapi/http_transport.h"

inline constexpr int kJobRunFile = 2;
inline constexpr int kJobUnpack = 3;

// Results of a job, as the dialog returns them.
inline constexpr int kJobSucceeded = 1;
inline constexpr int kJobNotStarted = 3;
inline constexpr int kJobFailed = 7;

struct DownloadJob {
    std::wstring name;   // shown in the progress text
    std::wstring title;  // title view; set only when not empty
    std::wstring image;  // image view; set only when not empty
    std::vector<std::wstring> urls;
    int type = kJobUnpack;
    // Unpack: the folder to unpack into. Run: a folder, or the full path of the file.
    std::wstring target;
    std::string stopList;  // comma-separated executable names ended first; may be empty
    std::wstring downloadFile;
    bool showLink = true;
    bool resume = false;
};

// False when the job must not start: no URLs, no name, or no target for a job that unpacks.
bool JobCanStart(const DownloadJob& job);

// Picks and creates the download file: in the target folder for a run job with a folder
// target, in the temporary folder otherwise, named by the tick count and ".zip" (unpack) or
// the installer extension (run); the target itself when it is a full file path. A fresh
// name is created exclusively, so nobody can have planted a file or link there.
std::wstring CreateDownloadFile(int type, const std::wstring& target,
                                const std::wstring& tempFolder, uint32_t tickCount);

// Unpacks a module archive into the target folder (made with its parents when missing).
// False when the archive cannot be opened or read, has no entries, or the target is a file.
bool UnpackModule(const std::wstring& zipPath, const std::wstring& target);

// The worker's part of a job: ends the stop list's programs, tries the URLs in order until
// one answers 200, clears `busy`, then runs or unpacks the file (the archive is deleted
// afterwards). Gives kJobSucceeded or kJobFailed.
int PerformDownloadJob(const DownloadJob& job, const ProgressHook* progress,
                       std::atomic<bool>& busy);
