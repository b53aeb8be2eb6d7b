#pragma once
// A real dovecot serving POP3 and IMAP, plain and TLS, on loopback ports of its own, with its
// configuration, certificate, password file, mailboxes and run-time state all inside a
// temporary folder. It runs in the foreground as a child of the test and is stopped (with a
// bounded wait) when the fixture goes away.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct MailAccount {
    std::string user;
    std::string password;
};

struct MailPorts {
    uint16_t pop3 = 0;
    uint16_t pop3s = 0;
    uint16_t imap = 0;
    uint16_t imaps = 0;
};

class DovecotFixture {
public:
    // `folder` must exist and stay until the fixture is destroyed.
    explicit DovecotFixture(std::filesystem::path folder);
    ~DovecotFixture();
    DovecotFixture(const DovecotFixture&) = delete;
    DovecotFixture& operator=(const DovecotFixture&) = delete;

    // Writes the configuration and starts dovecot; on failure *error holds dovecot's own
    // output (or what kept it from being started).
    bool Start(const std::vector<MailAccount>& accounts, std::string* error);
    void Stop();

    const MailPorts& Ports() const { return ports_; }

    // Delivers `text` into the user's INBOX as a message already read by no one (no flags).
    // Messages are listed in the order of their names.
    void AddMessage(const std::string& user, const std::string& name, const std::string& text);
    // The file names of the user's messages, flags included, sorted.
    std::vector<std::string> MessageFiles(const std::string& user) const;

    std::string Output() const;

private:
    std::filesystem::path MaildirOf(const std::string& user) const;
    void WriteConfiguration(const std::vector<MailAccount>& accounts);
    bool Launch(std::string* error);
    void ReadOutput(int fd);

    std::filesystem::path folder_;
    MailPorts ports_;
    int pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    bool outputEnded_ = false;
};

}  // namespace test_support
