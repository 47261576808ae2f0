#include "runtime/core/ini.h"

#include "runtime/core/context.h"
#include "runtime/core/decimal.h"
#include "runtime/core/ini_text.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zrt {

namespace {

// An INI file larger than this is not ours to rewrite: it is read up to here and never written.
constexpr off_t kMaxIniBytes = 16 * 1024 * 1024;
constexpr auto kLockPatience = std::chrono::seconds(10);

bool PlainFileName(const std::string& file)
{
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos &&
           file.find('\0') == std::string::npos;
}

std::string Folder()
{
    std::string base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    if (base.empty()) return {};
    return base + "/zelmoran";
}

// Reads at most kMaxIniBytes; `whole` tells whether that was all of the file.
bool ReadFile(const std::string& path, std::string& content, bool* whole = nullptr)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    content.clear();
    char chunk[65536];
    bool complete = true;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { complete = n == 0; break; }
        if (static_cast<off_t>(content.size() + static_cast<std::size_t>(n)) > kMaxIniBytes) {
            complete = false;
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (whole) *whole = complete;
    return true;
}

bool WriteAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void Complain(const std::string& path, const char* what)
{
    std::fprintf(stderr, "zelmoran: INI file %s not written: %s\n", path.c_str(), what);
}

// A lock file beside the INI file serialises read-modify-write between windows and processes.
// flock locks belong to the open file, so they are released when a writer dies.
class IniLock {
public:
    explicit IniLock(const std::string& path)
    {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            YieldWhileWaiting();
        }
        held_ = true;
    }
    ~IniLock()
    {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Temporary files of writers that died before their rename. Only called under the lock: no live
// writer has a temporary file then.
void RemoveStaleTemporaries(const std::string& folder, const std::string& file)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = file + ".tmp-";
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// Replaces the file by a complete new one: a reader or a crash sees the old file or the new one.
bool ReplaceFile(const std::string& folder, const std::string& path, const std::string& content)
{
    std::string tmpl = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    struct stat st{};
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600);
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        return false;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// A file the user has made read-only (no write permission for anyone, or none for us) is left
// alone: replacing it by rename would only need the folder to be writable. Permission bits are
// asked as well as access(), which answers yes to the superuser whatever the bits say.
bool ReadOnlyFile(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;  // missing: created as needed
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::optional<double> ParseNumber(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (t.empty()) return std::nullopt;
    std::string s(t);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // strtod would take "inf", "nan" and hex; a stored number is decimal digits.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    if (end != s.c_str() + s.size() || errno == ERANGE) return std::nullopt;
    return v;
}

}  // namespace

std::string IniPath(const std::string& file)
{
    if (!PlainFileName(file)) return {};
    std::string folder = Folder();
    return folder.empty() ? std::string() : folder + "/" + file;
}

std::string GetIniValue(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue)
{
    std::string path = IniPath(file);
    std::string content;
    if (path.empty() || !ReadFile(path, content)) return defaultValue;
    auto v = ini::Lookup(content, section, key);
    return v ? *v : defaultValue;
}

double GetIniNumber(const std::string& file, const std::string& section, const std::string& key,
                    double defaultValue)
{
    std::string path = IniPath(file);
    std::string content;
    if (path.empty() || !ReadFile(path, content)) return defaultValue;
    auto v = ini::Lookup(content, section, key);
    if (!v) return defaultValue;
    auto n = ParseNumber(*v);
    return n ? *n : defaultValue;
}

void PutIniValue(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value)
{
    std::string path = IniPath(file);
    if (path.empty()) return;
    if (!ini::Writable(section, key, value)) {
        Complain(path, "the section, key or value cannot be stored in an INI line");
        return;
    }
    std::string folder = Folder();
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        Complain(path, "cannot create its folder");
        return;
    }
    IniLock lock(path);
    if (!lock.held()) {
        Complain(path, "cannot lock it");
        return;
    }
    RemoveStaleTemporaries(folder, file);
    if (ReadOnlyFile(path)) {
        Complain(path, "it is read-only");
        return;
    }
    std::string content;
    bool whole = true;
    if (!ReadFile(path, content, &whole) && errno != ENOENT) {
        Complain(path, "cannot read it");
        return;
    }
    if (!whole) {
        Complain(path, "it is too large or unreadable to be rewritten safely");
        return;
    }
    std::string updated = ini::Update(content, section, key, value);
    if (updated == content) return;
    if (!ReplaceFile(folder, path, updated)) Complain(path, "cannot replace it");
}

void PutIniNumber(const std::string& file, const std::string& section, const std::string& key, double value)
{
    auto text = RealToText(value);
    if (text) PutIniValue(file, section, key, *text);
}

}  // namespace zrt
