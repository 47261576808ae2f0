#pragma once
// The file API the program calls: data files declared once (fields, keys, memo), read and written
// through their single global record buffer, and text files read line by line.
//
// Every operation sets LastError() of the calling execution context: 0 after success, otherwise
// 2 file not found, 5 access denied, 33 no such record (also: no further record in a key order),
// 37 file not open, 40 duplicate key, 46 damaged keys, 47 file unlike its declaration,
// 52 already open, 90 the driver's own error (DriverErrorText / DriverErrorCode).
//
// Keyed files live in the current directory as "<label>.db" (SQLite), or in a PostgreSQL database
// when one is configured (see README.md for both schemas). String key components compare without
// regard to ASCII case.
#include "runtime/core/errors.h"
#include "runtime/core/variable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zrt {

// A little-endian integer stored in a record buffer at any offset. Record layouts put integers at
// odd offsets (a 3-byte text before a 32-bit number), so buffers hold bytes, not aligned ints.
template <class T>
struct Packed {
    unsigned char bytes[sizeof(T)];

    Packed() { std::memset(bytes, 0, sizeof bytes); }
    Packed(T v) { set(v); }
    Packed& operator=(T v) { set(v); return *this; }
    operator T() const { return get(); }
    T get() const
    {
        std::uint64_t u = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            u = (u << 8) | bytes[i];
        T v;
        std::memcpy(&v, &u, sizeof v);  // low bytes of u on a little-endian host
        return v;
    }
    void set(T v)
    {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, sizeof v);
        for (std::size_t i = 0; i < sizeof(T); ++i, u >>= 8)
            bytes[i] = static_cast<unsigned char>(u & 0xFF);
    }
};
using PackedShort = Packed<std::int16_t>;
using PackedLong = Packed<std::int32_t>;
static_assert(sizeof(PackedLong) == 4 && alignof(PackedLong) == 1);

// Controls and queues bind to packed integers like to plain ones (the host is little-endian).
inline VarRef Var(PackedShort& v) { return {VarType::Short, v.bytes, 2}; }
inline VarRef Var(PackedLong& v) { return {VarType::Long, v.bytes, 4}; }

// ---- Declarations ---------------------------------------------------------------------------
enum class FieldType { Text, Byte, Short, Long };

struct FieldDecl {
    std::string name;  // without the file's prefix: "LASTNAME"
    FieldType type;
    std::size_t offset;
    std::size_t size;
};

struct KeyDecl {
    std::string name;                     // without the prefix: "NAMEKEY"
    std::vector<std::string> components;  // field names, in key order, all ascending
    bool unique = false;
};

enum class DriverKind { Keyed, Text };

struct File {
    std::string label{};   // "PEOPLE"; a keyed file lies in ./<label>.db
    std::string prefix{};  // "PEO"
    DriverKind driver = DriverKind::Keyed;
    void* buffer = nullptr;  // the record buffer
    std::size_t recordSize = 0;
    std::vector<FieldDecl> fields{};
    std::vector<KeyDecl> keys{};
    char* memo = nullptr;  // the memo buffer, blank padded, or none
    std::size_t memoSize = 0;
    std::string memoName{};  // "NOTES"
    VarRef nameVar{};      // text files: the variable holding the file's name at open time
};

// A key of a declared file: the file and the key's index in File::keys.
struct FileKey {
    File* file;
    int index;
    const KeyDecl& decl() const { return file->keys[static_cast<std::size_t>(index)]; }
};

// Access codes (DOS sharing-mode encoding): low nibble 0 read, 2 read/write; high nibble
// 1 deny all, 4 deny none.
constexpr int AccessReadDenyAll = 0x10;
constexpr int AccessShared = 0x42;

// ---- Opening and closing --------------------------------------------------------------------
void FileOpen(File& file, int access = AccessShared);
void FileCreate(File& file);     // an existing file is left untouched
void FileBuildKeys(File& file);  // drops and rebuilds every declared key
void CloseFile(File& file);

// ---- Order and position ---------------------------------------------------------------------
void FileSet(File& file);  // text files: back to the start; keyed files: record-number order
void SetKeyOrder(const FileKey& key);  // before the first (NextRecord) or after the last (PreviousRecord)
void SetKeyValue(const FileKey& key);  // at the first entry not below the key value in the buffer
void ResetToPosition(const FileKey& key, std::string_view position);
void NextRecord(File& file);
void PreviousRecord(File& file);
// The key's values in the buffer and the current record's identity; empty without a current record.
std::string KeyPosition(const FileKey& key);
// Reads the record the position identifies, found by its identity, into the buffer.
void RegetByPosition(const FileKey& key, std::string_view position);
void ForgetPosition(File& file);

// ---- Writes ---------------------------------------------------------------------------------
void AddRecord(File& file);
void PutRecord(File& file);     // rewrites the current record from the buffer
void DeleteCurrent(File& file);
// Would the buffer duplicate another record in a unique key (any of the file's, or this one)?
bool DuplicateKey(File& file);
bool DuplicateKey(const FileKey& key);
void ClearValue(File& file);  // strings blank, numbers 0, memo blank

// ---- Information and hints ------------------------------------------------------------------
int RecordCount(File& file);
// Text files: the size of the file before the first read, then the bytes the last line took.
long long FileBytes(File& file);
// "QUICKSCAN=on" / "QUICKSCAN=off": reads in one direction are fetched in batches while on.
std::string SendToDriver(File& file, std::string_view command);
// The next `count` reads of the file belong to one fill (a page of a browse): while QUICKSCAN is
// on, a batch fetches just what the fill still needs (at most 32) instead of a full batch.
// Repositioning keeps the hint; "QUICKSCAN=off" and each read made use it up.
void ExpectReads(File& file, int count);

// ---- Key ends -------------------------------------------------------------------------------
// Set one field of the record buffer (given by its address, e.g. &TEL.LOCATION) to the lowest or
// highest value any record can hold in a key order: what SetKeyValue needs to stand before the
// first or after the last record sharing the other key components. Lowest: a blank text, the
// smallest number. Highest: a text that sorts after every stored one under the key's
// case-insensitive collation, non-ASCII names included (it is no text to show), the largest
// number (a backward read from it starts below it, so a record holding exactly the largest number
// is found only forward). LastError 90 when no declared field starts at that address.
void SetFieldToKeyLowest(File& file, const void* field);
void SetFieldToKeyHighest(File& file, const void* field);

// ---- Transactions ---------------------------------------------------------------------------
// One transaction over the given files, atomic across them. waitSeconds bounds the wait for
// other stations' locks (0: the runtime's default), at the begin and at the commit or rollback.
// While one execution context has a transaction open, or is inside any file operation that waits
// for another station's lock, the file operations of the other contexts wait for it to end; a
// waiting operation finds its files (position, current record, buffer) as it left them.
// A station whose data folder's .zelmoran-main.db cannot be used refuses a transaction over more
// than one file (error 90 naming the file and the reason): its commit could not be all or nothing.
void BeginTransaction(int waitSeconds, std::initializer_list<File*> files);
void CommitTransaction();
void RollbackTransaction();

// How long an operation waits for another station's lock before it reports the error (default 10 s).
void SetLockWaitLimit(std::chrono::milliseconds limit);

}  // namespace zrt
