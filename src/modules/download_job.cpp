/*
 * Carries out a download job in stages. JobCanStart decides whether a job may start, and
 * CreateDownloadFile picks the file the download is written into and creates it exclusively.
 * PerformDownloadJob ends the listed programs, fetches from the first URL that answers 200, and
 * then opens or unpacks the file named by the job's downloadFile. UnpackModule builds the target
 * folder level by level and then hands the archive to CUnzipper.
 */
#include "modules/download_job.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/strings.h"
#include "engine/process_runner.h"
#include "modules/unzipper.h"
#include "platform/open_file.h"
#include "platform/program_names.h"

namespace fs = std::filesystem;

namespace {

// A clash with an existing name moves on to the next number; this many tries is plenty.
constexpr int kNameAttempts = 1000;

// An empty path never counts as a folder. A failing check is ignored and reads as false.
bool IsFolder(const std::wstring& path) {
    std::error_code ignored;
    return !path.empty() && fs::is_directory(WideToUtf8(path), ignored);
}

}  // namespace

bool JobCanStart(const DownloadJob& job) {
    return !job.urls.empty() && !job.name.empty() &&
           (job.type == kJobRunFile || !job.target.empty());
}

std::wstring CreateDownloadFile(int type, const std::wstring& target,
                                const std::wstring& tempFolder, uint32_t tickCount) {
    const std::wstring extension =
        type == kJobUnpack ? L".zip" : platform::program_names::kInstallerExtension;
    // Only a run job with a target downloads there. An unpack job always uses tempFolder, because
    // its target is where the archive is unpacked.
    const std::wstring base = type == kJobRunFile && !target.empty() ? target : tempFolder;
    // An empty or missing base is not a folder either, so it is returned as it stands.
    if (!IsFolder(base)) {
        // A full file path: replaced by the download. A link there is removed, not followed.
        std::error_code ignored;
        if (fs::is_symlink(WideToUtf8(base), ignored)) {
            fs::remove(WideToUtf8(base), ignored);
        }
        return base;
    }
    std::wstring candidate;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // The number wraps in 32 bits. For example, tickCount 5000 tries "5000.zip" and then
        // "5001.zip", while tickCount 4294967295 gives "-1".
        const int32_t number = static_cast<int32_t>(tickCount + static_cast<uint32_t>(attempt));
        std::wstring folder = base;
        // base is never empty here, because IsFolder refused an empty path.
        if (folder.back() != L'/') {
            folder.push_back(L'/');
        }
        candidate = folder + std::to_wstring(number) + extension;
        // "x" makes fopen fail with EEXIST on a name that is already taken, so the loop moves on
        // to the next number.
        std::FILE* file = std::fopen(WideToUtf8(candidate).c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            return candidate;
        }
        if (errno != EEXIST) {
            break;  // the download will fail on the same folder and say so
        }
    }
    // When every try fails, the last name tried is returned even though it was never created.
    return candidate;
}

bool UnpackModule(const std::wstring& zipPath, const std::wstring& target) {
    CUnzipper unzipper;
    if (!unzipper.Open(WideToUtf8(zipPath))) {
        return false;
    }
    const std::string folder = WideToUtf8(target);
    std::error_code error;
    // A target that exists as a file is refused, rather than unpacking beside it.
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        return false;
    }
    // Each missing level from the top down, as the archive's own folders are made.
    fs::path level;
    // The path splits into its components, so "/a/b" makes "/", then "/a", then "/a/b". Only the
    // levels that are missing get created.
    for (const fs::path& part : fs::path(folder)) {
        level /= part;
        if (!fs::exists(level, error) && !fs::create_directory(level, error)) {
            return false;
        }
    }
    return unzipper.UnpackAll(folder);
}

int PerformDownloadJob(const DownloadJob& job, const ProgressHook* progress,
                       std::atomic<bool>& busy) {
    // The listed programs are ended before any URL is tried.
    if (!job.stopList.empty()) {
        KillProcessesByName(job.stopList);
    }
    bool downloaded = false;
    for (const std::wstring& url : job.urls) {
        // Only status 200 counts. The URLs are tried in order, and the first 200 ends the loop.
        if (HttpDownload(url, &job.downloadFile, progress, job.resume, L"GET") == 200) {
            downloaded = true;
            break;
        }
    }
    // busy is cleared once the fetch phase ends, whether or not it succeeded, and before any run
    // or unpack.
    busy = false;
    if (!downloaded) {
        return kJobFailed;
    }
    if (job.type == kJobRunFile) {
        return platform::OpenFile(WideToUtf8(job.downloadFile)) ? kJobSucceeded : kJobFailed;
    }
    if (job.type == kJobUnpack) {
        bool unpacked = UnpackModule(job.downloadFile, job.target);
        std::error_code ignored;
        // The archive is deleted whether or not unpacking succeeded.
        fs::remove(WideToUtf8(job.downloadFile), ignored);
        return unpacked ? kJobSucceeded : kJobFailed;
    }
    // For any other job type, the download alone counts as success.
    return kJobSucceeded;
}
