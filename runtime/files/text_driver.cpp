/*
 * Turns a text file into records of bounded length through one buffer that the methods share.
 * After a successful open, next takes characters from the unread span between pos_ and end_, and
 * ensure refills it when too few bytes are left. A refill can move the unread bytes, so a pointer
 * into the buffer must be taken again after ensure.
 */
#include "runtime/files/text_driver.h"

#include "runtime/core/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zrt::text {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kTabStop = 8;

// Length of the valid UTF-8 sequence starting at p (1..4), or 0 when it is not one.
std::size_t Utf8Length(const unsigned char* p, std::size_t avail)
{
    unsigned char c = p[0];
    std::size_t n;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
    else return 0;
    if (avail < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms and surrogates: E0 80 80 passes the byte checks above but decodes to
    // 0, below 0x800.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
}  // namespace

Reader::~Reader() { close(); }

int Reader::open(const std::string& path, bool denyAll)
{
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return errno == ENOENT ? ErrFileNotFound : errno == EACCES ? ErrAccessDenied : ErrDriver;
    }
    // Deny-all between our own processes: an exclusive advisory lock, refused while another holds it.
    if (denyAll && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        error_ = "the file is in use by another program";
        return ErrAccessDenied;
    }
    struct stat sb {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        error_ = "not a regular file";
        return ErrDriver;
    }
    // Set only once the checks have passed, so a failed open leaves the reader closed.
    fd_ = fd;
    size_ = sb.st_size;
    buf_.assign(2 * kChunk, 0);
    rewind();
    return 0;
}

void Reader::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Reader::rewind()
{
    if (fd_ >= 0) ::lseek(fd_, 0, SEEK_SET);
    pos_ = end_ = 0;
    eof_ = false;
    // Makes bytes() give the file's size again until next returns a record.
    lastBytes_ = -1;
}

// Callers ask for at most 4 bytes, so moving the unread bytes to the front always leaves room to
// read more.
bool Reader::ensure(std::size_t n)
{
    while (end_ - pos_ < n && !eof_) {
        if (pos_ > 0) {
            std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) eof_ = true;
        else end_ += static_cast<std::size_t>(got);
    }
    return end_ - pos_ >= n;
}

bool Reader::next(std::size_t size, std::string& out)
{
    out.clear();
    // An empty line still returns true with empty text, which tells it apart from the end of the
    // file.
    if (fd_ < 0 || !ensure(1)) return false;
    long long taken = 0;
    std::size_t column = 0;
    while (ensure(1)) {
        const unsigned char* p = buf_.data() + pos_;
        if (p[0] == '\n') {
            ++pos_, ++taken;
            break;
        }
        if (p[0] == '\r' && ensure(2) && buf_[pos_ + 1] == '\n') {
            pos_ += 2, taken += 2;
            break;
        }
        p = buf_.data() + pos_;
        // What this input character becomes in the record, and how many input bytes it takes.
        std::string piece;
        std::size_t in = 1;
        if (p[0] == '\t') {
            // At column 3 the stop is 8, giving 5 blanks, or fewer if the record has less room. A
            // full record still gets a one-blank piece, which fails the size test below and leaves
            // the tab for the next record.
            std::size_t stop = (column / kTabStop + 1) * kTabStop;
            std::size_t room = size - out.size();
            piece.assign(std::min(stop - column, room == 0 ? std::size_t(1) : room), ' ');
        } else if (p[0] < 0x20 || p[0] == 0x7F) {
            piece = " ";
        } else if (p[0] < 0x80) {
            piece.assign(1, static_cast<char>(p[0]));
        } else {
            ensure(4);
            p = buf_.data() + pos_;
            std::size_t n = Utf8Length(p, end_ - pos_);
            if (n > 0) {
                piece.assign(reinterpret_cast<const char*>(p), n);
                in = n;
            } else {
                // Latin-1 E9 becomes the two bytes C3 A9.
                piece += static_cast<char>(0xC0 | (p[0] >> 6));
                piece += static_cast<char>(0x80 | (p[0] & 0x3F));
            }
        }
        // Line ends are handled before this test, so a line that exactly fills the record causes
        // no extra empty one.
        if (out.size() + piece.size() > size) break;  // the rest of the line goes into the next record
        out += piece;
        pos_ += in;
        taken += static_cast<long long>(in);
        column += p[0] == '\t' ? piece.size() : 1;
    }
    lastBytes_ = taken;
    return true;
}

}  // namespace zrt::text
