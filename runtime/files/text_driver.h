#pragma once
// The text-file driver: a text file read line by line into a fixed record.
//
// Lines end with LF or CRLF. A line longer than the record continues in the next record (never
// splitting a UTF-8 character). Tabs become blanks up to the next multiple of 8 columns; other
// control characters become one blank; bytes that are not valid UTF-8 are taken as Latin-1, so
// old texts still read. Each record reports the bytes of the file it took, its line end included,
// so the counts of all records add up to the file's size.
#include <cstddef>
#include <string>
#include <vector>

namespace zrt::text {

class Reader {
public:
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    // 0, or the runtime's error code (2 not found, 5 held by another of our processes, 90 other).
    int open(const std::string& path, bool denyAll);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    void rewind();
    // The next record's text (at most `size` bytes); false at the end of the file.
    bool next(std::size_t size, std::string& out);
    // The file's size before the first record, afterwards the bytes the last record took.
    long long bytes() const { return lastBytes_ < 0 ? size_ : lastBytes_; }
    const std::string& error() const { return error_; }

private:
    bool ensure(std::size_t n);  // at least n bytes buffered unless the file ends first
    int fd_ = -1;
    long long size_ = 0;
    long long lastBytes_ = -1;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::string error_;
};

}  // namespace zrt::text
