#include "engine/file_helpers.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "app/strings.h"
#include "platform/private_files.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Configuration files carry secrets: created for their owner only, never through a link.
File OpenFile(const std::wstring& path, const char* mode) {
    return File(platform::OpenFileNoFollow(WideToUtf8(path), mode));
}

std::string ReadToEnd(std::FILE* file) {
    std::string bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

bool AppendBytes(const std::wstring& path, const std::string& bytes) {
    File file = OpenFile(path, "ab+");
    if (!file) {
        return false;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace

std::wstring ReadWholeFile(const std::wstring& path) {
    File file = OpenFile(path, "ab+");  // opens an existing file, creates a missing one
    if (!file) {
        return L"";
    }
    std::rewind(file.get());
    return AnsiToWide(ReadToEnd(file.get()));
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
    File file = OpenFile(path, "rb");
    if (!file) {
        return false;
    }
    bytes = ReadToEnd(file.get());
    return true;
}

bool FileExists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(WideToUtf8(path), error);
}

// Files only: the C runtime's remove would also take an empty folder.
bool RemoveFile(const std::wstring& path) {
    std::string native = WideToUtf8(path);
    std::error_code error;
    return !std::filesystem::is_directory(native, error) && std::remove(native.c_str()) == 0;
}

// The C runtime's wide output converts by the locale, which is UTF-8 here.
bool AppendWideText(const std::wstring& path, const std::wstring& text) {
    return AppendBytes(path, WideToUtf8(text));
}

bool AppendNarrowText(const std::wstring& path, const std::wstring& text) {
    return AppendBytes(path, WideToOem(text));
}

int32_t FileSize(const std::wstring& path) {
    File file = OpenFile(path, "rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return 0;
    }
    long size = std::ftell(file.get());
    if (size < 0) {
        return 0;
    }
    return static_cast<int32_t>(std::min<long>(size, std::numeric_limits<int32_t>::max()));
}
