#pragma once
// Helpers for tests that need a fresh data folder and other stations (separate processes).
//
// A station is this test binary started again with "--station <role> args..."; its main() runs the
// registered role instead of the tests. The child starts with no SQLite state of ours, which a
// forked copy of a process with open connections would carry along. Parent and station talk in
// lines over the station's stdin/stdout; every wait has a timeout and none is a fixed sleep.
#include "runtime/files/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace station {

using Args = std::vector<std::string>;
using Role = std::function<int(const Args&)>;

inline std::map<std::string, Role>& Roles()
{
    static std::map<std::string, Role> roles;
    return roles;
}

struct Register {
    Register(const std::string& name, Role role) { Roles()[name] = std::move(role); }
};

// In a station: tell the parent something (one line).
inline void Say(const std::string& line)
{
    std::string l = line + "\n";
    (void)!::write(1, l.data(), l.size());
}

// In a station: wait for the parent's next line (empty when the parent went away).
inline std::string Hear()
{
    std::string line;
    char c;
    while (::read(0, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

class Process {
public:
    static Process Start(const std::string& role, const Args& args = {})
    {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) std::abort();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(down[0], 0);
            ::dup2(up[1], 1);
            // What the station writes to standard error (a halt text) is kept for the test.
            int err = ::open((role + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            ::close(down[1]);
            ::close(up[0]);
            std::vector<std::string> argv{"/proc/self/exe", "--station", role};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> cargv;
            for (auto& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execv("/proc/self/exe", cargv.data());
            ::_exit(127);
        }
        ::close(down[0]);
        ::close(up[1]);
        Process p;
        p.role_ = role;
        p.pid_ = pid;
        p.to_ = down[1];
        p.from_ = up[0];
        return p;
    }

    Process() = default;
    Process(Process&& o) noexcept { *this = std::move(o); }
    Process& operator=(Process&& o) noexcept
    {
        std::swap(pid_, o.pid_);
        std::swap(to_, o.to_);
        std::swap(from_, o.from_);
        std::swap(role_, o.role_);
        return *this;
    }
    ~Process()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
    }

    void send(const std::string& line)
    {
        std::string l = line + "\n";
        (void)!::write(to_, l.data(), l.size());
    }

    // The station's next line, or "<timeout>" / "<eof>".
    std::string read(std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "<timeout>";
            pollfd pfd{from_, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
            char c;
            if (::read(from_, &c, 1) != 1) return "<eof>";
            if (c == '\n') return line;
            line += c;
        }
    }

    // Exit status, or -1 when it did not end in time.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        for (;;) {
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) break;
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            // Waiting for the child's end: poll on its output pipe, which closes when it exits.
            pollfd pfd{from_, POLLIN, 0};
            ::poll(&pfd, 1, 20);
            if (pfd.revents & (POLLIN | POLLHUP)) {
                char buf[256];
                if (::read(from_, buf, sizeof buf) <= 0) {
                    ::waitpid(pid_, &status, 0);
                    break;
                }
            }
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // What the station wrote to standard error so far.
    std::string errors() const
    {
        std::ifstream in(role_ + ".stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void killHard()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::string role_;
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// A fresh, private current directory for one test.
class TempDir {
public:
    TempDir()
    {
        old_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zelmo-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        std::filesystem::current_path(path_);
    }
    ~TempDir()
    {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_, path_;
};

inline int Main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--station") {
        auto it = Roles().find(argv[2]);
        if (it == Roles().end()) return 126;
        // A station waiting for a lock the test never gives back fails in seconds, not at the
        // test runner's limit.
        zrt::SetLockWaitLimit(std::chrono::seconds(3));
        return it->second(Args(argv + 3, argv + argc));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace station
