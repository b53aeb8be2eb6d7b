/*
 * Runs a private dovecot IMAP/POP3 server for tests, kept entirely inside one folder. Start writes
 * the test certificate and key, then tries up to five times: each try probes four free loopback
 * ports, writes the passwd file, maildirs and config, and calls Launch. Launch forks dovecot in
 * the foreground with its output piped to a reader thread. It waits on changed_ until the output
 * says "starting up" or the pipe ends; output_ and outputEnded_ are shared with that reader under
 * mutex_. Stop ends the whole process group and reaps it, and the destructor calls Stop.
 * AddMessage and MessageFiles work on the maildir files directly.
 */
#include "support/dovecot_fixture.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "support/test_certificate.h"

namespace test_support {

namespace {

constexpr char kDovecot[] = "/usr/sbin/dovecot";
constexpr int kLaunchAttempts = 5;
// Start and stop waits bound every wait on dovecot, so a stuck server fails the test instead of
// hanging it.
constexpr auto kStartWait = std::chrono::seconds(20);
constexpr auto kStopWait = std::chrono::seconds(10);

// Binary mode writes the text byte for byte, with no newline translation.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Four distinct free loopback ports, held together while they are chosen so that they differ;
// another program may still take one before dovecot binds it, which Start notices and retries.
MailPorts ProbeFreePorts() {
    // A slot stays 0 if its socket could not be bound or named.
    uint16_t found[4] = {};
    int sockets[4];
    // All four sockets stay bound until the loop ends, so the kernel hands out four different
    // ports; they are closed before dovecot tries to bind them.
    for (int i = 0; i < 4; ++i) {
        sockets[i] = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(sockets[i], reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(sockets[i], reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            found[i] = ntohs(address.sin_port);
        }
    }
    for (int fd : sockets) {
        close(fd);
    }
    return MailPorts{found[0], found[1], found[2], found[3]};
}

// Who the server's own processes and the mail processes run as. As root, dovecot wants
// unprivileged users for both; the package creates "dovecot" and "dovenull", and mail is
// handled as "nobody". As an ordinary user everything runs as that user.
struct RunAs {
    std::string internalUser;
    std::string internalGroup;
    std::string loginUser;
    uid_t mailUid;
    gid_t mailGid;
};

// For an ordinary user, all three names are that user, with the group falling back to the user's
// name when the group lookup fails. As root, fixed names are used and mail runs as "nobody", or as
// a fixed fallback id when that user does not exist.
RunAs ChooseUsers() {
    if (geteuid() != 0) {
        const passwd* self = getpwuid(geteuid());
        const group* own = getgrgid(getegid());
        std::string name = self != nullptr ? self->pw_name : "";
        return RunAs{name, own != nullptr ? own->gr_name : name, name, geteuid(), getegid()};
    }
    const passwd* nobody = getpwnam("nobody");
    return RunAs{"dovecot", "dovecot", "dovenull", nobody != nullptr ? nobody->pw_uid : 65534,
                 nobody != nullptr ? nobody->pw_gid : 65534};
}

// The users are recomputed on each call; the result of chown is ignored.
void GiveToMailUser(const std::filesystem::path& path) {
    const RunAs users = ChooseUsers();
    if (chown(path.c_str(), users.mailUid, users.mailGid) != 0) {
        // Only possible when not root, where the files already belong to the mail user.
    }
}

}  // namespace

DovecotFixture::DovecotFixture(std::filesystem::path folder) : folder_(std::move(folder)) {}

DovecotFixture::~DovecotFixture() {
    Stop();
}

std::filesystem::path DovecotFixture::MaildirOf(const std::string& user) const {
    return folder_ / "mail" / user / "Maildir";
}

void DovecotFixture::WriteConfiguration(const std::vector<MailAccount>& accounts) {
    const RunAs users = ChooseUsers();
    const std::string root = folder_.string();
    std::string passwd;
    for (const MailAccount& account : accounts) {
        // Each passwd-file line is the user, the {PLAIN} scheme with the password, and empty
        // remaining fields.
        passwd += account.user + ":{PLAIN}" + account.password + "::::::\n";
        for (const char* sub : {"", "/cur", "/new", "/tmp"}) {
            std::filesystem::create_directories(MaildirOf(account.user).string() + sub);
        }
        // Every level from mail/<user> down is handed to the mail user, so mail processes running
        // under that uid can create and move files.
        for (const auto& path : {folder_ / "mail" / account.user, MaildirOf(account.user),
                                 MaildirOf(account.user) / "cur", MaildirOf(account.user) / "new",
                                 MaildirOf(account.user) / "tmp"}) {
            GiveToMailUser(path);
        }
    }
    WriteFile(folder_ / "passwd", passwd);
    const std::string uid = std::to_string(users.mailUid);
    const std::string gid = std::to_string(users.mailGid);
    // For example, listener("imap", 1430, false) gives "  inet_listener imap {\n    port = 1430\n
    // }\n"; passing tls adds "ssl = yes".
    auto listener = [](const char* name, uint16_t port, bool tls) {
        return std::string("  inet_listener ") + name + " {\n    port = " + std::to_string(port) +
               (tls ? "\n    ssl = yes" : "") + "\n  }\n";
    };
    // Everything stays under the folder and on loopback. The log goes to stderr, which Launch
    // pipes to the reader. The '<' prefix makes dovecot read the certificate and key from those
    // files, and the static userdb runs all mail under the chosen uid and gid.
    WriteFile(folder_ / "dovecot.conf",
              "protocols = imap pop3\n"
              "listen = 127.0.0.1\n"
              "base_dir = " +
                  root +
                  "/run\n"
                  "state_dir = " +
                  root +
                  "/state\n"
                  "log_path = /dev/stderr\n"
                  "default_internal_user = " +
                  users.internalUser +
                  "\n"
                  "default_internal_group = " +
                  users.internalGroup +
                  "\n"
                  "default_login_user = " +
                  users.loginUser +
                  "\n"
                  "ssl = yes\n"
                  "ssl_cert = <" +
                  root +
                  "/cert.pem\n"
                  "ssl_key = <" +
                  root +
                  "/key.pem\n"
                  "disable_plaintext_auth = no\n"
                  "auth_mechanisms = plain login\n"
                  // Tests try wrong passwords on purpose; no need to wait out the delay.
                  "auth_failure_delay = 0\n"
                  "mail_location = maildir:" +
                  root +
                  "/mail/%u/Maildir\n"
                  "first_valid_uid = 1\n"
                  "passdb {\n  driver = passwd-file\n  args = " +
                  root +
                  "/passwd\n}\n"
                  "userdb {\n  driver = static\n  args = uid=" +
                  uid + " gid=" + gid + " home=" + root +
                  "/mail/%u\n}\n"
                  "service imap-login {\n" +
                  listener("imap", ports_.imap, false) + listener("imaps", ports_.imaps, true) +
                  "}\n"
                  "service pop3-login {\n" +
                  listener("pop3", ports_.pop3, false) + listener("pop3s", ports_.pop3s, true) +
                  "}\n");
}

bool DovecotFixture::Start(const std::vector<MailAccount>& accounts, std::string* error) {
    // The certificate and key are written once, while the configuration is rewritten on every
    // attempt with that attempt's new ports.
    WriteFile(folder_ / "cert.pem", kTestCertificatePem);
    WriteFile(folder_ / "key.pem", kTestPrivateKeyPem);
    for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
        ports_ = ProbeFreePorts();
        WriteConfiguration(accounts);
        if (Launch(error)) {
            return true;
        }
        // Only a port taken between probing and binding leads to another try; any other failure
        // returns at once with error holding the reason.
        if (error->find("Address already in use") == std::string::npos) {
            return false;
        }
    }
    return false;
}

bool DovecotFixture::Launch(std::string* error) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        *error = "no pipe for dovecot's output";
        return false;
    }
    const std::string config = (folder_ / "dovecot.conf").string();
    // -F keeps dovecot in the foreground, so the forked pid is the master and its output stays on
    // the pipe.
    const char* argv[] = {kDovecot, "-F", "-c", config.c_str(), nullptr};
    pid_t child = fork();
    if (child == 0) {
        // Own process group so that Stop can end every dovecot process, and gone with the test.
        setpgid(0, 0);
        // The child gets SIGTERM if the test process dies first.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(kDovecot, const_cast<char* const*>(argv));
        // If execv fails, the child exits with 127; the pipe then closes and Launch reports
        // whatever output was written.
        _exit(127);
    }
    // The parent closes its write end so the reader sees end of file once every dovecot process
    // has closed its own copy.
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        *error = "fork failed";
        return false;
    }
    pid_ = child;
    {
        // Output and the end flag are reset under the lock before the reader starts, so state from
        // a failed earlier attempt cannot satisfy the wait.
        std::lock_guard lock(mutex_);
        output_.clear();
        outputEnded_ = false;
    }
    reader_ = std::thread([this, fd = pipeEnds[0]] { ReadOutput(fd); });
    std::unique_lock lock(mutex_);
    // The predicate also accepts outputEnded_, so a dovecot that exits early wakes the wait at
    // once instead of after 20 seconds.
    bool started = changed_.wait_for(lock, kStartWait, [this] {
        return outputEnded_ || output_.find("starting up") != std::string::npos;
    });
    // Output that ended counts as failure even after "starting up" appeared, since the server is
    // then gone.
    if (started && !outputEnded_) {
        return true;
    }
    *error = started ? output_ : "dovecot did not start in time: " + output_;
    // The lock is released before Stop, which takes mutex_ itself and needs the reader to be able
    // to record the end of output.
    lock.unlock();
    Stop();
    return false;
}

// Reads until end of file or an error, appending each block under the lock and waking both
// Launch's and Stop's waits.
void DovecotFixture::ReadOutput(int fd) {
    char block[4096];
    ssize_t got;
    while ((got = read(fd, block, sizeof(block))) > 0) {
        std::lock_guard lock(mutex_);
        output_.append(block, static_cast<size_t>(got));
        changed_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex_);
    outputEnded_ = true;
    changed_.notify_all();
}

void DovecotFixture::Stop() {
    // Because pid_ is set to -1 at the end, a later call, such as the destructor's after a failed
    // Launch, returns here.
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    {
        // Dovecot's output ends when the master and every one of its processes have gone.
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, kStopWait, [this] { return outputEnded_; })) {
            // A negative pid signals the whole process group that the child created with setpgid.
            kill(-pid_, SIGKILL);
        }
    }
    // The join returns once the output has ended, either because the processes exited or because
    // the group was killed.
    reader_.join();
    // Reaping the master leaves no zombie process behind.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void DovecotFixture::AddMessage(const std::string& user, const std::string& name,
                                const std::string& text) {
    // Maildir file names in cur/ carry the ":2," info suffix followed by flags; none are set here.
    const std::filesystem::path path = MaildirOf(user) / "cur" / (name + ":2,");
    WriteFile(path, text);
    GiveToMailUser(path);
}

std::vector<std::string> DovecotFixture::MessageFiles(const std::string& user) const {
    std::vector<std::string> names;
    // Both cur and new are listed, each name prefixed with its folder, and the list is sorted so
    // its order does not depend on directory order.
    for (const char* sub : {"cur", "new"}) {
        for (const auto& entry : std::filesystem::directory_iterator(MaildirOf(user) / sub)) {
            names.push_back(std::string(sub) + "/" + entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string DovecotFixture::Output() const {
    // A copy is taken under the lock because the reader thread may be appending at the same time.
    std::lock_guard lock(mutex_);
    return output_;
}

}  // namespace test_support
