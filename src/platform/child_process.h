#pragma once
// Child processes of the client. Every child runs in a session of its own, without a shell,
// and gets the parent-death signal, so a client that crashes leaves no helper behind. Ended
// children are reaped in the background; nobody needs to wait for them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A child started on a new pseudo-terminal in raw mode: whatever it writes to its output or
// error arrives here unchanged, and what is written here reaches its input byte for byte. The
// terminal is not the child's controlling terminal, so closing this side sends the child no
// hang-up: it keeps running. Read, Wake and Write may be used from different threads.
class ChildConsole {
public:
    enum class ReadStatus { kData, kEnded, kWoken, kFailed };

    ChildConsole();
    ~ChildConsole();  // releases the terminal; the child keeps running
    ChildConsole(const ChildConsole&) = delete;
    ChildConsole& operator=(const ChildConsole&) = delete;

    // Starts argv[0] (looked up on PATH when it holds no '/'), in `workingDirectory` when that
    // is not empty (the client's own current directory is left alone). 0 or the errno of the
    // failure.
    int Start(const std::vector<std::string>& argv, const std::string& workingDirectory = "");

    // Waits without time limit until output arrives (kData, `got` bytes), every holder of the
    // terminal's other side has closed it (kEnded), Wake was called (kWoken; stays so), or
    // reading failed (kFailed).
    ReadStatus Read(char* buffer, size_t capacity, size_t& got);
    // True when output is waiting to be read now or arrives within withinMs; false at once
    // after Wake.
    bool OutputArrives(uint32_t withinMs) const;
    void Wake();
    // Writes all of these bytes, waiting (at most a few seconds in all) while the terminal is
    // full; false when the child's side is gone or it did not read them in time.
    bool Write(std::string_view bytes);

private:
    struct Descriptors;
    std::unique_ptr<Descriptors> fds_;
};

// Runs argv to its end with output and error merged into one pipe and its input on the null
// device, in `workingDirectory` when that is not empty (the client's own current directory is
// left alone). Collects at most `limit` bytes of output (the rest is read and dropped) and
// returns 0, or the errno of a start that failed.
int RunToEnd(const std::vector<std::string>& argv, const std::string& workingDirectory,
             size_t limit, std::string& output);

}  // namespace platform
