/*
 * Lets SQLite work on plaintext pages while the disk holds encrypted ones, as a VFS between SQLite
 * and the default file system. Opening a main database makes a DatabaseFile with a DatabaseCodec;
 * its log and journal find that codec through SQLite and share its keys, salt and cipher. Reads
 * and writes run from the C method table through guarded() to a CodecFile, which translates pages
 * and checksums for the real file. The key must be set before pages are accessed; without one,
 * bytes pass unchanged. A registry hands a connection's keys to the databases attached to it.
 */
#include "store/crypto/PageCodec.h"

#include "records/DatabaseError.h"
#include "store/crypto/PageCipher.h"
#include "store/crypto/PageCodecError.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace rz {
namespace {

constexpr const char* codecVfsName = "rzcipher";
constexpr std::uint32_t walHeaderSize = 32;
// The code below uses offsets into a frame header directly: the page number is at byte 0, the
// commit mark at 4, the salts at 8 and the checksum at 16.
constexpr std::uint32_t walFrameHeaderSize = 24;
// The lowest bit of the magic chooses the byte order of the checksum words, so loadHeader() masks
// it before comparing: 0x377f0682 means little-endian, 0x377f0683 big-endian.
constexpr std::uint32_t walMagic = 0x377f0682;
// A database header smaller than this is read by SQLite when it opens the
// file, before any key can have been set.
constexpr int openingHeaderSize = 100;

std::uint32_t readBigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void writeBigEndian(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t readLittleEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[1]} << 8) | std::uint32_t{bytes[0]};
}

// Numbers are unique in the process and start at 1. A DatabaseCodec compares the number its cipher
// was built under with the one in its keys, so it notices a changed key as well as a whole key set
// exchanged for another.
std::uint64_t nextKeyGeneration() {
    static std::atomic<std::uint64_t> generation{0};
    return ++generation;
}

void logRefusal(int code, const char* what) {
    sqlite3_log(code, "%s: %s", codecVfsName, what);
}

// SQLite's WAL checksum: two running sums over 32-bit words, read
// big-endian or little-endian as the WAL header's magic says.
struct WalChecksum {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool operator==(const WalChecksum&) const = default;
};

// Takes the data 8 bytes at a time and leaves out a shorter tail; the sums wrap at 32 bits. From
// (0, 0), the words 1 and 2 give first = 1 and second = 2 + 1 = 3. Passing in the result of an
// earlier call continues its chain over another piece.
template <std::uint32_t (*word)(const std::uint8_t*)>
WalChecksum walChecksumOf(const std::uint8_t* data, std::size_t size, WalChecksum sum) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        sum.first += word(data + i) + sum.second;
        sum.second += word(data + i + 4) + sum.first;
    }
    return sum;
}

WalChecksum walChecksum(bool bigEndianWords, const std::uint8_t* data, std::size_t size,
                        WalChecksum sum) {
    return bigEndianWords ? walChecksumOf<readBigEndian>(data, size, sum)
                          : walChecksumOf<readLittleEndian>(data, size, sum);
}

// The two checksum words themselves are big-endian on disk, whichever byte order the summed words
// were read in.
WalChecksum storedChecksum(const std::uint8_t* bytes) {
    return {readBigEndian(bytes), readBigEndian(bytes + 4)};
}

void storeChecksum(std::uint8_t* bytes, WalChecksum sum) {
    writeBigEndian(bytes, sum.first);
    writeBigEndian(bytes + 4, sum.second);
}

// A rollback journal record's checksum: a random nonce from the journal's
// header plus every 200th byte of the page.
std::uint32_t journalSampleSum(const std::uint8_t* page, std::uint32_t pageSize) {
    std::uint32_t sum = 0;
    // The index is signed so that it can pass below zero and end the loop. For a page of 4,096
    // bytes it visits 3,896, 3,696 and so on down to 96, which is 20 bytes.
    for (int i = static_cast<int>(pageSize) - 200; i > 0; i -= 200) {
        sum += page[i];
    }
    return sum;
}

// The key material of one connection, shared by its main database file,
// that file's log and journal, and the databases attached to it.
struct ConnectionKeys {
    std::optional<RawKey> key;
    CipherCompatibility compatibility = CipherCompatibility::sqlcipher4;
    bool memorySecurity = false;
    // Renewed with each change of the key or the compatibility. A change of memorySecurity leaves
    // it alone, since the cipher does not depend on that.
    std::uint64_t generation = nextKeyGeneration();
    // Set by PageCodec::keyAttachments(). Where present, files attached afterwards take these keys
    // instead of the main database's.
    std::shared_ptr<ConnectionKeys> forAttachments;
};

// The weak pointers do not keep a key in memory once the files that use it are closed. The mutex
// guards the map and also the exchange of forAttachments, which joinConnection() reads under it.
struct Registry {
    std::mutex mutex;
    // The main database's keys of every connection whose main database was
    // opened through this VFS, found again when a file is attached to it.
    std::unordered_map<sqlite3*, std::weak_ptr<ConnectionKeys>> connections;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

enum class Stored { complete, absent, partial };

// Reads `amount` bytes of a real file, telling a read wholly past the end
// of the file from one that ends inside the range.
int readStored(sqlite3_file* file, std::uint8_t* out, int amount, sqlite3_int64 offset,
               Stored& state) {
    const int rc = file->pMethods->xRead(file, out, amount, offset);
    if (rc == SQLITE_OK) {
        state = Stored::complete;
        return SQLITE_OK;
    }
    if (rc != SQLITE_IOERR_SHORT_READ) {
        return rc;
    }
    // The real file reports both cases as a short read, so the size decides. For 4,096 bytes at
    // offset 8,192, a file of 8,192 bytes gives absent and one of 10,000 bytes partial. Both
    // return SQLITE_OK, so a caller has to look at `state` as well.
    sqlite3_int64 size = 0;
    const int sizeRc = file->pMethods->xFileSize(file, &size);
    if (sizeRc != SQLITE_OK) {
        return sizeRc;
    }
    state = size <= offset ? Stored::absent : Stored::partial;
    return SQLITE_OK;
}

// The state of one encrypted database file that its log and journal share:
// the connection's keys, the database's salt and the cipher built from both.
class DatabaseCodec {
public:
    explicit DatabaseCodec(sqlite3_file* database)
        : keys(std::make_shared<ConnectionKeys>()), database_(database) {}
    ~DatabaseCodec() { wipe(scratch_); }
    DatabaseCodec(const DatabaseCodec&) = delete;
    DatabaseCodec& operator=(const DatabaseCodec&) = delete;

    std::shared_ptr<ConnectionKeys> keys;

    bool keyed() const { return keys->key.has_value(); }
    const CipherParameters& parameters() const { return CipherParameters::of(keys->compatibility); }
    std::uint32_t pageSize() const { return parameters().pageSize; }
    bool memorySecurity() const { return keys->memorySecurity; }
    // The codec borrows the database's real file, and a log or journal may hold the codec longer
    // than the database file lives. With the pointer cleared, loadSalt() answers with an I/O error
    // instead of reading a closed file.
    void databaseClosed() { database_ = nullptr; }

    // A page went to the database file under the salt held now. Until the
    // file has a page 1 of its own, pages written ahead of it (a cache
    // spill) must not make the hole at its place read as the salt.
    void pageWritten(std::uint32_t pageNumber) {
        // With pages of 4,096 bytes, page 5 written first makes the file 20,480 bytes long with a
        // hole where page 1 belongs. ownSalt_ then tells loadSalt() to keep the salt in memory;
        // once page 1 is written, the file holds that same salt.
        if (!saltFromFile_) {
            ownSalt_ = true;
            saltFromFile_ = pageNumber == 1;
        }
    }
    void databaseTruncated(sqlite3_int64 size) {
        // An emptied file has no salt of its own any more, so the next cipher() call goes through
        // loadSalt() again. A cut to another size leaves the flags as they are.
        if (size == 0) {
            saltFromFile_ = false;
            ownSalt_ = false;
        }
    }

    // The cipher for the current key and the database's salt: the salt read
    // from the file, or a fresh one while the file is still empty.
    int cipher(PageCipher*& out) {
        if (!saltFromFile_) {
            const int rc = loadSalt();
            if (rc != SQLITE_OK) {
                return rc;
            }
        }
        // Building a cipher runs PBKDF2, so it is kept until the key generation or the parameters
        // change, or loadSalt() finds another salt. The caller must have checked keyed(), because
        // the key is dereferenced here. A new cipher has verified nothing yet, hence the cleared
        // flag.
        if (!cipher_ || cipherGeneration_ != keys->generation ||
            cipher_->parameters() != parameters()) {
            // The old cipher goes first, so that a constructor that throws leaves no cipher of the
            // former key in place.
            cipher_.reset();
            cipher_ = std::make_unique<PageCipher>(parameters(), *keys->key, salt_);
            cipherGeneration_ = keys->generation;
            keyVerified_ = false;
        }
        out = cipher_.get();
        return SQLITE_OK;
    }

    void verified() { keyVerified_ = true; }

    // The result code for a page that is not authentic: SQLITE_CORRUPT when
    // the key is known to be right (some page verified under it), and
    // SQLITE_NOTADB, as for a wrong key, when none does.
    int authenticationFailure() {
        if (keyVerified_) {
            return SQLITE_CORRUPT;
        }
        PageCipher* pageCipher = nullptr;
        // Without a database file or a cipher there is nothing to test the key against, and the
        // failure counts as a wrong key.
        if (database_ == nullptr || cipher(pageCipher) != SQLITE_OK) {
            return SQLITE_NOTADB;
        }
        std::vector<std::uint8_t> page(pageSize());
        // Trying two pages keeps one damaged page from looking like a wrong key: when page 1 fails
        // but page 2 is authentic, the key is right and the answer is SQLITE_CORRUPT. The result
        // is remembered, so later failures skip the reads.
        for (std::uint32_t number = 1; number <= 2 && !keyVerified_; ++number) {
            Stored state = Stored::absent;
            if (readStored(database_, page.data(), static_cast<int>(page.size()),
                           sqlite3_int64{number - 1} * pageSize(), state) == SQLITE_OK &&
                state == Stored::complete && pageCipher->authentic(number, page.data())) {
                keyVerified_ = true;
            }
        }
        return keyVerified_ ? SQLITE_CORRUPT : SQLITE_NOTADB;
    }

    // A buffer of one stored WAL frame; it only ever holds ciphertext.
    std::uint8_t* frameBuffer() {
        // The database file, its log and its journal share this buffer, so its content lasts until
        // the next of them uses it. rebuild() and committedFrameAfter() can run while a frame is
        // held here and therefore read into buffers of their own.
        frame_.resize(walFrameHeaderSize + pageSize());
        return frame_.data();
    }

    // While the connection holds the checkpoint lock, the pages it reads
    // from the log go straight back to the database file at the same page
    // number, and under the same key and salt a stored page is the same in
    // both places. So they travel stored, as in SQLCipher's checkpoints:
    // SQLite's buffer carries the stored page, which the write recognises
    // (it is the very page just read) and puts on disk as it is. A page
    // damaged in the log is caught when it is read from the database.
    bool checkpointing() const { return checkpointing_; }
    void checkpointLock(bool held) {
        checkpointing_ = held;
        // Page numbers start at 1, so 0 stands for no page. Taking and releasing the lock both
        // clear the record, which keeps a page read in one checkpoint from matching a write in
        // another.
        copied_.pageNumber = 0;
    }
    void copiedFromLog(std::uint32_t pageNumber, const std::uint8_t* stored) {
        copied_.pageNumber = pageNumber;
        copied_.stored.assign(stored, stored + pageSize());
    }
    bool isCopyFromLog(std::uint32_t pageNumber, const std::uint8_t* data) {
        // The page number is compared before the bytes, so an unused record, whose buffer may
        // still be empty, is not compared at all. The record is used up whatever the answer: one
        // page read from the log accounts for at most one write.
        const bool copy = checkpointing_ && copied_.pageNumber == pageNumber &&
                          std::memcmp(copied_.stored.data(), data, copied_.stored.size()) == 0;
        copied_.pageNumber = 0;
        return copy;
    }

    // A page-sized buffer that holds plaintext while a partial read is served.
    std::uint8_t* scratch() {
        scratch_.resize(pageSize());
        return scratch_.data();
    }
    void doneWithScratch() {
        // The destructor wipes the buffer in either case; with memory security on, it is wiped
        // after each partial read too.
        if (memorySecurity()) {
            wipe(scratch_);
        }
    }

private:
    static void wipe(std::vector<std::uint8_t>& buffer) {
        if (!buffer.empty()) {
            OPENSSL_cleanse(buffer.data(), buffer.size());
        }
    }

    int loadSalt() {
        if (database_ == nullptr) {
            return SQLITE_IOERR;
        }
        sqlite3_int64 size = 0;
        int rc = database_->pMethods->xFileSize(database_, &size);
        if (rc != SQLITE_OK) {
            return rc;
        }
        if (size == 0) {
            // A new database: its salt is chosen now and lands in the file
            // with page 1. Until then it is read again before every use, in
            // case another connection wrote page 1 first.
            ownSalt_ = false;
            // A salt chosen earlier is kept, so that repeated calls on a file that is still empty
            // do not invalidate the cipher or pages already encrypted with it.
            if (!haveSalt_) {
                if (RAND_bytes(salt_.data(), static_cast<int>(salt_.size())) != 1) {
                    return SQLITE_IOERR;
                }
                haveSalt_ = true;
            }
            return SQLITE_OK;
        }
        // Pages have been written under the salt in memory but page 1 has not, so the bytes at the
        // start of the file are not a salt yet.
        if (ownSalt_) {
            return SQLITE_OK;
        }
        if (size < static_cast<sqlite3_int64>(salt_.size())) {
            logRefusal(SQLITE_CORRUPT, "the database file is shorter than its salt");
            return SQLITE_CORRUPT;
        }
        std::array<std::uint8_t, CipherParameters::saltSize> salt{};
        rc = database_->pMethods->xRead(database_, salt.data(), static_cast<int>(salt.size()), 0);
        if (rc != SQLITE_OK) {
            return rc;
        }
        // An unchanged salt keeps the cipher and saves the key derivation. A different one means
        // that another connection wrote page 1 first; the cipher is dropped here and cipher()
        // builds the next one.
        if (!haveSalt_ || salt != salt_) {
            salt_ = salt;
            cipher_.reset();
        }
        haveSalt_ = true;
        saltFromFile_ = true;
        return SQLITE_OK;
    }

    sqlite3_file* database_;
    std::array<std::uint8_t, CipherParameters::saltSize> salt_{};
    bool haveSalt_ = false;
    // While set, salt_ is what page 1 of the file holds, and cipher() does not look at the file
    // again.
    bool saltFromFile_ = false;
    bool ownSalt_ = false;
    std::unique_ptr<PageCipher> cipher_;
    std::uint64_t cipherGeneration_ = 0;
    bool keyVerified_ = false;
    std::vector<std::uint8_t> frame_;
    std::vector<std::uint8_t> scratch_;
    bool checkpointing_ = false;
    struct {
        std::uint32_t pageNumber = 0;
        std::vector<std::uint8_t> stored;
    } copied_;
};

// One open file of the VFS: SQLite's file object, followed in the same
// allocation by the real file of the unix VFS.
class CodecFile;

// The base member has to come first: SQLite knows the object just as an sqlite3_file, and shimOf()
// casts that pointer back.
struct ShimFile {
    sqlite3_file base;
    CodecFile* codecFile;
};

// Rounds the shim's size up to a multiple of 16, which aligns the real file's object behind it.
// With two pointers of 8 bytes, (16 + 15) & ~15 stays 16; a size of 24 would become 32.
constexpr std::size_t realFileOffset = (sizeof(ShimFile) + 15) & ~std::size_t{15};

sqlite3_file* realFileOf(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realFileOffset);
}

// The behaviour of one open file behind the C callbacks; what a subclass does not override goes
// straight to the real file. The real file is borrowed: fileClose() closes it after deleting this
// object, and its memory belongs to SQLite's allocation.
class CodecFile {
public:
    explicit CodecFile(sqlite3_file* real) : real_(real) {}
    virtual ~CodecFile() = default;
    CodecFile(const CodecFile&) = delete;
    CodecFile& operator=(const CodecFile&) = delete;

    virtual int read(std::uint8_t* out, int amount, sqlite3_int64 offset) = 0;
    virtual int write(const std::uint8_t* data, int amount, sqlite3_int64 offset) = 0;
    virtual int truncate(sqlite3_int64 size) { return real_->pMethods->xTruncate(real_, size); }
    virtual int sync(int flags) { return real_->pMethods->xSync(real_, flags); }
    virtual int fileSize(sqlite3_int64* size) { return real_->pMethods->xFileSize(real_, size); }
    virtual int fileControl(int operation, void* argument) {
        return real_->pMethods->xFileControl(real_, operation, argument);
    }
    virtual int deviceCharacteristics() { return real_->pMethods->xDeviceCharacteristics(real_); }

    sqlite3_file* real() const { return real_; }

protected:
    int readReal(void* out, int amount, sqlite3_int64 offset) {
        return real_->pMethods->xRead(real_, out, amount, offset);
    }
    int writeReal(const void* data, int amount, sqlite3_int64 offset) {
        return real_->pMethods->xWrite(real_, data, amount, offset);
    }

    sqlite3_file* real_;
};

class DatabaseFile : public CodecFile {
public:
    DatabaseFile(sqlite3_file* real, sqlite3_file* self)
        : CodecFile(real), codec_(std::make_shared<DatabaseCodec>(real)), self_(self) {}

    ~DatabaseFile() override {
        codec_->databaseClosed();
        if (connection_ != nullptr && registeredAsMain_) {
            Registry& shared = registry();
            const std::lock_guard lock(shared.mutex);
            const auto found = shared.connections.find(connection_);
            // The entry goes only if it still leads to this file's keys, so one that has come to
            // belong to other keys stays. An attached file was not registered and does not get
            // here.
            if (found != shared.connections.end() && found->second.lock() == codec_->keys) {
                shared.connections.erase(found);
            }
        }
    }

    const std::shared_ptr<DatabaseCodec>& codec() const { return codec_; }

    int read(std::uint8_t* out, int amount, sqlite3_int64 offset) override {
        // A read of 100 bytes at offset 0 leaves the flag alone, while 16 bytes at offset 24 set
        // it. From then on a new key or another compatibility is refused.
        if (offset != 0 || amount > openingHeaderSize) {
            pagesAccessed_ = true;
        }
        if (!codec_->keyed()) {
            return readReal(out, amount, offset);
        }
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        if (rc != SQLITE_OK) {
            return rc;
        }
        const std::uint32_t pageSize = codec_->pageSize();
        // Page numbers start at 1: with pages of 4,096 bytes, offset 8,192 is page 3. The page is
        // decrypted directly in SQLite's buffer, without the scratch copy.
        if (offset % pageSize == 0 && static_cast<std::uint32_t>(amount) == pageSize) {
            return readPage(*cipher, static_cast<std::uint32_t>(offset / pageSize) + 1, out);
        }
        // Reads of part of a page (the header, the change counter) decrypt
        // the whole page and hand over the part.
        bool beyondEnd = false;
        std::uint8_t* page = codec_->scratch();
        sqlite3_int64 position = offset;
        const sqlite3_int64 end = offset + amount;
        while (position < end && rc == SQLITE_OK) {
            const sqlite3_int64 pageIndex = position / pageSize;
            const sqlite3_int64 pageStart = pageIndex * pageSize;
            // The part of the range that lies in this page. With pages of 4,096 bytes, 100 bytes
            // from offset 4,050 are 46 bytes of page 1 and then 54 of page 2.
            const sqlite3_int64 take =
                std::min<sqlite3_int64>(end, pageStart + pageSize) - position;
            rc = readPage(*cipher, static_cast<std::uint32_t>(pageIndex) + 1, page);
            // readPage() has filled the missing page with zeros, so its part of `out` becomes
            // zero, as SQLite requires of a short read. The loop goes on and the short read is
            // reported at the end.
            if (rc == SQLITE_IOERR_SHORT_READ) {
                beyondEnd = true;
                rc = SQLITE_OK;
            }
            std::memcpy(out + (position - offset), page + (position - pageStart),
                        static_cast<std::size_t>(take));
            position += take;
        }
        codec_->doneWithScratch();
        if (rc != SQLITE_OK) {
            return rc;
        }
        return beyondEnd ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
    }

    int write(const std::uint8_t* data, int amount, sqlite3_int64 offset) override {
        pagesAccessed_ = true;
        if (!codec_->keyed()) {
            return writeReal(data, amount, offset);
        }
        const CipherParameters& parameters = codec_->parameters();
        // A page has one IV and one HMAC over its whole content, so a part of it cannot be
        // replaced on its own.
        if (offset % parameters.pageSize != 0 ||
            static_cast<std::uint32_t>(amount) != parameters.pageSize) {
            logRefusal(SQLITE_IOERR_WRITE, "refused a database write that is not one whole page");
            return SQLITE_IOERR_WRITE;
        }
        const auto pageNumber = static_cast<std::uint32_t>(offset / parameters.pageSize) + 1;
        // The data is then a stored page already, and encrypting it again would make it
        // unreadable. This has to come before the header check: a stored page 1 has ciphertext
        // from byte 16 on, where the check expects the page size.
        if (codec_->isCopyFromLog(pageNumber, data)) {
            const int rc = writeReal(data, amount, offset);
            if (rc == SQLITE_OK) {
                codec_->pageWritten(pageNumber);
            }
            return rc;
        }
        if (pageNumber == 1) {
            // SQLite keeps the page size big-endian in two bytes, with 1 standing for 65,536, and
            // these shifts cover both: 0x10 0x00 gives 4,096 and 0x00 0x01 gives 65,536. Byte 20
            // is the reserved space of a page; were it smaller than the cipher needs, the IV and
            // HMAC would replace page content.
            std::uint32_t headerPageSize =
                (std::uint32_t{data[16]} << 8) | (std::uint32_t{data[17]} << 16);
            if (headerPageSize != parameters.pageSize || data[20] != parameters.reserveSize) {
                logRefusal(SQLITE_IOERR_WRITE,
                           "refused a database whose page size or reserved bytes do not fit "
                           "the cipher parameters");
                return SQLITE_IOERR_WRITE;
            }
        }
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        if (rc != SQLITE_OK) {
            return rc;
        }
        std::uint8_t* stored = codec_->frameBuffer();
        cipher->encrypt(pageNumber, data, stored);
        rc = writeReal(stored, amount, offset);
        // Told to the codec after a success alone: a failed write of page 1 must not count as
        // having put the salt into the file.
        if (rc == SQLITE_OK) {
            codec_->pageWritten(pageNumber);
        }
        return rc;
    }

    int truncate(sqlite3_int64 size) override {
        const int rc = CodecFile::truncate(size);
        if (rc == SQLITE_OK) {
            codec_->databaseTruncated(size);
        }
        return rc;
    }

    int fileControl(int operation, void* argument) override {
        switch (operation) {
        case SQLITE_FCNTL_PRAGMA: {
            const int rc = pragma(static_cast<char**>(argument));
            if (rc != SQLITE_NOTFOUND) {
                return rc;
            }
            break;
        }
        case SQLITE_FCNTL_PDB:
            joinConnection(*static_cast<sqlite3**>(argument));
            break;
        case SQLITE_FCNTL_VFSNAME: {
            const int rc = CodecFile::fileControl(operation, argument);
            if (rc == SQLITE_OK) {
                // The %z conversion frees the old string after formatting it, so one new string
                // remains for SQLite to own, such as "rzcipher/unix".
                char** name = static_cast<char**>(argument);
                *name = sqlite3_mprintf("%s/%z", codecVfsName, *name);
            }
            return rc;
        }
        default:
            break;
        }
        return CodecFile::fileControl(operation, argument);
    }

    int shmLock(int offset, int count, int flags) {
        const int rc = real_->pMethods->xShmLock(real_, offset, count, flags);
        // Slot 1 of the shared-memory locks is SQLite's checkpoint lock.
        constexpr int checkpointSlot = 1;
        // A request covers the slots from offset to offset + count − 1: slot 0 alone does not
        // concern the checkpoint, while three slots from 0 do. A request that failed changes
        // nothing; an unlock or a shared lock ends the checkpoint state.
        if (rc == SQLITE_OK && offset <= checkpointSlot && checkpointSlot < offset + count) {
            codec_->checkpointLock((flags & SQLITE_SHM_LOCK) != 0 &&
                                   (flags & SQLITE_SHM_EXCLUSIVE) != 0);
        }
        return rc;
    }

    int deviceCharacteristics() override {
        // Every WAL frame must reach the file as one header write and one
        // page write: no padding frames, no split writes, no batch writes.
        return (CodecFile::deviceCharacteristics() & ~SQLITE_IOCAP_BATCH_ATOMIC) |
               SQLITE_IOCAP_POWERSAFE_OVERWRITE;
    }

private:
    int readPage(PageCipher& cipher, std::uint32_t pageNumber, std::uint8_t* out) {
        const std::uint32_t pageSize = codec_->pageSize();
        Stored state = Stored::absent;
        const int rc = readStored(real_, out, static_cast<int>(pageSize),
                                  sqlite3_int64{pageNumber - 1} * pageSize, state);
        if (rc != SQLITE_OK) {
            return rc;
        }
        // SQLite takes zeros with a short read as a page the file does not have yet, which is how
        // it sees an empty database.
        if (state == Stored::absent) {
            std::memset(out, 0, pageSize);
            return SQLITE_IOERR_SHORT_READ;
        }
        if (state == Stored::partial) {
            logRefusal(SQLITE_CORRUPT, "the database file ends inside a page");
            return SQLITE_CORRUPT;
        }
        // `out` holds the stored page at this point and is decrypted in place. A page that fails
        // the check turns into an error code, which tells damage from a wrong key.
        if (!cipher.decrypt(pageNumber, out, out)) {
            return codec_->authenticationFailure();
        }
        codec_->verified();
        return SQLITE_OK;
    }

    // A file that opens as a connection's second database (ATTACH, the
    // target of VACUUM INTO) takes that connection's key.
    void joinConnection(sqlite3* connection) {
        // The first connection counts; a repeated request changes nothing.
        if (connection_ != nullptr) {
            return;
        }
        connection_ = connection;
        Registry& shared = registry();
        const std::lock_guard lock(shared.mutex);
        const auto found = shared.connections.find(connection);
        std::shared_ptr<ConnectionKeys> mainKeys;
        if (found != shared.connections.end()) {
            mainKeys = found->second.lock();
        }
        if (mainKeys) {
            // The key set is shared, not copied, so a key set later on the main database reaches
            // this file too, unless separate keys for attachments are in force. The new set has
            // its own generation, so the codec builds a cipher for it.
            codec_->keys = mainKeys->forAttachments ? mainKeys->forAttachments : mainKeys;
            sharesKeys_ = true;
        } else {
            // The file that finds no living keys for its connection is the main database. The
            // assignment also replaces an expired entry left under the same address.
            shared.connections[connection] = codec_->keys;
            registeredAsMain_ = true;
        }
    }

    // Keys that this file alone changes: an attached file that inherited the
    // connection's keys gets a copy of its own first.
    ConnectionKeys& ownKeys() {
        if (sharesKeys_) {
            auto own = std::make_shared<ConnectionKeys>();
            own->key = codec_->keys->key;
            own->compatibility = codec_->keys->compatibility;
            own->memorySecurity = codec_->keys->memorySecurity;
            codec_->keys = std::move(own);
            sharesKeys_ = false;
        }
        return *codec_->keys;
    }

    const char* schemaName() const {
        if (connection_ == nullptr) {
            return nullptr;
        }
        // Goes through the connection's schemas until one has this file. sqlite3_db_name() gives
        // null past the last schema, which ends the loop. self_ is the outer object that SQLite
        // knows, not the real file behind it.
        for (int i = 0;; ++i) {
            const char* name = sqlite3_db_name(connection_, i);
            if (name == nullptr) {
                return nullptr;
            }
            sqlite3_file* file = nullptr;
            if (sqlite3_file_control(connection_, name, SQLITE_FCNTL_FILE_POINTER, &file) ==
                    SQLITE_OK &&
                file == self_) {
                return name;
            }
        }
    }

    // SQLite writes a new database with the reserved bytes asked for here;
    // an existing one keeps those in its header.
    void reserveBytes() {
        const char* name = schemaName();
        if (name != nullptr) {
            int reserve = static_cast<int>(codec_->parameters().reserveSize);
            sqlite3_file_control(connection_, name, SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        }
    }

    static int answer(char** argument, int rc, const char* text) {
        argument[0] = text != nullptr ? sqlite3_mprintf("%s", text) : nullptr;
        return rc;
    }

    int pragma(char** argument) {
        const char* name = argument[1];
        char* value = argument[2];
        if (strcasecmp(name, "key") == 0) {
            return pragmaKey(argument, value);
        }
        if (strcasecmp(name, "cipher_compatibility") == 0) {
            return pragmaCompatibility(argument, value);
        }
        if (strcasecmp(name, "cipher_memory_security") == 0) {
            return pragmaMemorySecurity(argument, value);
        }
        if (strcasecmp(name, "rekey") == 0 || strcasecmp(name, "hexrekey") == 0) {
            return answer(argument, SQLITE_ERROR,
                          "re-keying in place is not supported: the database is re-keyed by "
                          "copying it under the new key");
        }
        if (strncasecmp(name, "cipher", 6) == 0 || strcasecmp(name, "hexkey") == 0 ||
            strcasecmp(name, "kdf_iter") == 0 || strcasecmp(name, "fast_kdf_iter") == 0) {
            const std::string message =
                std::string("PRAGMA ") + name + " is not supported by this database's encryption";
            return answer(argument, SQLITE_ERROR, message.c_str());
        }
        return SQLITE_NOTFOUND;
    }

    int pragmaKey(char** argument, char* value) {
        if (value == nullptr) {
            return answer(argument, SQLITE_ERROR, "PRAGMA key needs a key");
        }
        std::optional<RawKey> key = RawKey::fromText(value);
        // Wipes the key text where it was handed over, before the result is looked at, so a
        // refused key is wiped too. The value must lie in writable memory, which filePragma()
        // provides with a copy.
        OPENSSL_cleanse(value, std::strlen(value));
        if (!key) {
            return answer(argument, SQLITE_ERROR, PageCodecError::invalidKeyText().what());
        }
        // SQLite may hold pages that were read without this key, and they would not fit those read
        // with it.
        if (pagesAccessed_) {
            return answer(argument, SQLITE_MISUSE,
                          "the key must be set before the database is first read");
        }
        ConnectionKeys& keys = ownKeys();
        keys.key = std::move(key);
        keys.generation = nextKeyGeneration();
        // The encrypted pages need room for the IV and the HMAC, and the compatibility that
        // decides how much is settled once a key is set.
        reserveBytes();
        // One row "ok", as SQLCipher answers: SQLite itself passes over a
        // pragma it does not know, so callers look for the answer.
        return answer(argument, SQLITE_OK, "ok");
    }

    int pragmaCompatibility(char** argument, const char* value) {
        if (value == nullptr) {
            return answer(argument, SQLITE_OK,
                          std::string(toRaw(codec_->keys->compatibility)).c_str());
        }
        const auto compatibility = fromRaw<CipherCompatibility>(value);
        if (!compatibility) {
            return answer(argument, SQLITE_ERROR, "cipher_compatibility is 3 or 4");
        }
        // Naming the value already in force succeeds even when a key is set or pages have been
        // read, so a caller may state it without asking first.
        if (*compatibility == codec_->keys->compatibility) {
            return answer(argument, SQLITE_OK, nullptr);
        }
        // The compatibility decides the page size, the reserved bytes and the digest, so it may
        // not change under a key that has been set with them or under pages already read.
        if (pagesAccessed_ || codec_->keyed()) {
            return answer(argument, SQLITE_MISUSE,
                          "cipher_compatibility must be set before the key");
        }
        ConnectionKeys& keys = ownKeys();
        keys.compatibility = *compatibility;
        keys.generation = nextKeyGeneration();
        return answer(argument, SQLITE_OK, nullptr);
    }

    int pragmaMemorySecurity(char** argument, const char* value) {
        if (value == nullptr) {
            return answer(argument, SQLITE_OK, codec_->memorySecurity() ? "1" : "0");
        }
        static constexpr const char* on[] = {"on", "1", "true", "yes"};
        static constexpr const char* off[] = {"off", "0", "false", "no"};
        for (const char* text : on) {
            if (strcasecmp(value, text) == 0) {
                // Written into the key set as it stands, without ownKeys(): on an attached
                // database that shares its set, the setting holds for the other files of that set
                // too. The cipher is not affected, so the generation stays.
                codec_->keys->memorySecurity = true;
                return answer(argument, SQLITE_OK, nullptr);
            }
        }
        for (const char* text : off) {
            if (strcasecmp(value, text) == 0) {
                codec_->keys->memorySecurity = false;
                return answer(argument, SQLITE_OK, nullptr);
            }
        }
        return answer(argument, SQLITE_ERROR, "cipher_memory_security is ON or OFF");
    }

    std::shared_ptr<DatabaseCodec> codec_;
    sqlite3_file* self_;
    sqlite3* connection_ = nullptr;
    bool registeredAsMain_ = false;
    // True while the keys belong to a set taken over from the connection; ownKeys() ends it by
    // making a copy.
    bool sharesKeys_ = false;
    bool pagesAccessed_ = false;
};

// The write-ahead log. Frames hold stored pages, and their checksums are
// SQLite's over the stored bytes, as SQLCipher writes them, so that the log
// is valid to any reader of the format, keyed or not. SQLite itself works
// with checksums over the plaintext it sees; the file translates: when a
// frame goes out, the checksum SQLite wrote is replaced by the one over the
// stored page, chained from the previous frame on disk; when SQLite reads a
// whole frame to rebuild its index, the stored chain is checked and the
// plaintext chain that SQLite expects is handed back.
class WalFile : public CodecFile {
public:
    WalFile(sqlite3_file* real, std::shared_ptr<DatabaseCodec> codec)
        : CodecFile(real), codec_(std::move(codec)) {}

    int read(std::uint8_t* out, int amount, sqlite3_int64 offset) override {
        // A frame header held back by write() goes out first, so that a read finds the log as
        // SQLite believes it to be.
        int rc = flushPending();
        if (rc != SQLITE_OK || !codec_->keyed()) {
            return rc != SQLITE_OK ? rc : readReal(out, amount, offset);
        }
        if (offset + amount <= walHeaderSize) {
            // An 8-byte read of the header's checksum starts SQLite's
            // rewriting of the checksums of frames it overwrote in place.
            rewriting_ = offset == 24 && amount == 8;
            return readReal(out, amount, offset);
        }
        const std::uint32_t pageSize = codec_->pageSize();
        const sqlite3_int64 frameSize = walFrameHeaderSize + pageSize;
        const sqlite3_int64 relative = offset - walHeaderSize;
        if (relative < 0) {
            return refuseRead();
        }
        // Frames count from 1. With pages of 4,096 bytes a frame takes 4,120, so offset 4,152 is
        // 4,120 bytes past the log header: frame 2 at position 0. Its page starts 24 bytes on, at
        // offset 4,176.
        const auto frame = static_cast<std::uint32_t>(relative / frameSize) + 1;
        const sqlite3_int64 within = relative % frameSize;
        // The shape of a read tells its purpose: a whole frame belongs to recovery or a checksum
        // rewrite, a page alone to a lookup through the index, and 8 bytes at position 16 to the
        // start of a rewrite. Other shapes have no translation and are refused.
        if (within == 0 && amount == frameSize) {
            return rewriting_ ? readFrameForRewrite(frame, out) : readFrameForRecovery(frame, out);
        }
        if (within == walFrameHeaderSize && static_cast<std::uint32_t>(amount) == pageSize) {
            rewriting_ = false;
            return readPage(frame, out);
        }
        if (within == 16 && amount == 8) {
            rewriting_ = true;
            return readPlainChecksum(frame, out);
        }
        return refuseRead();
    }

    int write(const std::uint8_t* data, int amount, sqlite3_int64 offset) override {
        int rc = SQLITE_OK;
        if (!codec_->keyed()) {
            rc = flushPending();
            return rc != SQLITE_OK ? rc : writeReal(data, amount, offset);
        }
        const std::uint32_t pageSize = codec_->pageSize();
        const sqlite3_int64 frameSize = walFrameHeaderSize + pageSize;
        if (offset == 0 && amount == walHeaderSize) {
            // A new log header starts a new generation. What was known of the old frames and their
            // salts is dropped, and headerFor() reads the new header when the first frame arrives.
            rc = flushPending();
            rewriting_ = false;
            lastHeader_.reset();
            known_.clear();
            header_.reset();
            return rc != SQLITE_OK ? rc : writeReal(data, amount, offset);
        }
        const sqlite3_int64 relative = offset - walHeaderSize;
        if (relative < 0) {
            return refuseWrite();
        }
        const auto frame = static_cast<std::uint32_t>(relative / frameSize) + 1;
        const sqlite3_int64 within = relative % frameSize;
        if (within == 0 && amount == walFrameHeaderSize) {
            rc = flushPending();
            if (rc != SQLITE_OK) {
                return rc;
            }
            FrameHeader header;
            header.frame = frame;
            // The checksum in these bytes is the one SQLite computed over plaintext. It does not
            // belong on disk, but it is kept as the frame's place in the plaintext chain.
            std::memcpy(header.bytes.data(), data, walFrameHeaderSize);
            lastHeader_ = header;
            if (!rewriting_) {
                // A new frame: its page follows at once and goes out with it.
                pending_ = true;
                return SQLITE_OK;
            }
            return writeHeaderOverStoredPage(frame, data);
        }
        if (within == walFrameHeaderSize && static_cast<std::uint32_t>(amount) == pageSize) {
            rewriting_ = false;
            // A page that follows its own header makes a new frame. A page that comes without one
            // replaces the page of a frame already in the log, whose header stays for now.
            if (lastHeader_ && lastHeader_->frame == frame) {
                // Copied, because reset() ends the life of the header it came from.
                const auto header = lastHeader_->bytes;
                lastHeader_.reset();
                pending_ = false;
                return writeFrame(frame, header.data(), data);
            }
            rc = flushPending();
            return rc != SQLITE_OK ? rc : overwritePage(frame, data);
        }
        return refuseWrite();
    }

    int truncate(sqlite3_int64 size) override {
        int rc = flushPending();
        rewriting_ = false;
        // Frames past the cut may be gone, so the remembered sums are dropped and computed again
        // from the file when they are needed.
        known_.clear();
        header_.reset();
        return rc != SQLITE_OK ? rc : CodecFile::truncate(size);
    }

    int sync(int flags) override {
        // Whatever is held back must be in the file before the sync, or the sync would not cover
        // it.
        const int rc = flushPending();
        rewriting_ = false;
        return rc != SQLITE_OK ? rc : CodecFile::sync(flags);
    }

    int fileSize(sqlite3_int64* size) override {
        const int rc = flushPending();
        return rc != SQLITE_OK ? rc : CodecFile::fileSize(size);
    }

    int fileControl(int operation, void* argument) override {
        const int rc = flushPending();
        return rc != SQLITE_OK ? rc : CodecFile::fileControl(operation, argument);
    }

    int close() { return flushPending(); }

private:
    struct Header {
        bool bigEndianChecksums = false;
        std::array<std::uint8_t, 8> salts{};
        WalChecksum checksum;
    };
    // One frame's checksum in both chains: `plain` as SQLite computes it over plaintext, `stored`
    // as it stands on disk. An entry with `known` false says nothing and has to be rebuilt.
    struct FrameSums {
        WalChecksum plain;
        WalChecksum stored;
        bool known = false;
    };
    struct FrameHeader {
        std::uint32_t frame = 0;
        std::array<std::uint8_t, walFrameHeaderSize> bytes{};
    };
    enum class Chain { valid, broken };

    sqlite3_int64 frameOffset(std::uint32_t frame) const {
        return walHeaderSize + sqlite3_int64{frame - 1} * (walFrameHeaderSize + codec_->pageSize());
    }

    int refuseRead() {
        logRefusal(SQLITE_IOERR_READ, "refused a log read of no known shape");
        return SQLITE_IOERR_READ;
    }
    int refuseWrite() {
        logRefusal(SQLITE_IOERR_WRITE, "refused a log write of no known shape");
        return SQLITE_IOERR_WRITE;
    }

    int loadHeader() {
        std::uint8_t bytes[walHeaderSize];
        Stored state = Stored::absent;
        const int rc = readStored(real_, bytes, walHeaderSize, 0, state);
        if (rc != SQLITE_OK) {
            return rc;
        }
        const std::uint32_t magic = readBigEndian(bytes);
        if (state != Stored::complete || (magic & ~1u) != walMagic) {
            logRefusal(SQLITE_CORRUPT, "the log has no valid header");
            return SQLITE_CORRUPT;
        }
        Header header;
        header.bigEndianChecksums = (magic & 1u) != 0;
        std::memcpy(header.salts.data(), bytes + 16, header.salts.size());
        header.checksum = storedChecksum(bytes + 24);
        // SQLite changes the salts when it restarts the log, so equal salts let the remembered
        // sums stand, while new ones mean that the frame numbers now name other frames.
        if (!header_ || header_->salts != header.salts) {
            known_.clear();
        }
        header_ = header;
        return SQLITE_OK;
    }

    // The header of the log generation whose salts a frame header carries.
    int headerFor(const std::uint8_t* frameHeader) {
        // Another connection may have restarted the log since the header was read. The salts in
        // the frame header then differ, and the log header is read again; otherwise no read is
        // needed.
        if (header_ && std::memcmp(header_->salts.data(), frameHeader + 8, 8) == 0) {
            return SQLITE_OK;
        }
        return loadHeader();
    }

    FrameSums& sumsOf(std::uint32_t frame) {
        // The index is the frame number, so slot 0 stays unused and skipped frames get entries
        // marked unknown. The reference holds until the vector next grows.
        if (known_.size() <= frame) {
            known_.resize(frame + 1);
        }
        return known_[frame];
    }

    int storedChecksumBefore(std::uint32_t frame, WalChecksum& out) {
        // Needs header_ loaded, because the chain of frame 1 begins with the log header's
        // checksum. For later frames the sum comes from the disk and not from known_, so frames
        // written by another connection count as well.
        if (frame == 1) {
            out = header_->checksum;
            return SQLITE_OK;
        }
        std::uint8_t bytes[8];
        const int rc = readReal(bytes, sizeof bytes, frameOffset(frame - 1) + 16);
        out = storedChecksum(bytes);
        // A short read means that the frame before is missing, so there is nothing to continue
        // from.
        return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_CORRUPT : rc;
    }

    WalChecksum chainStored(WalChecksum previous, const std::uint8_t* header,
                            const std::uint8_t* page) const {
        const bool bigEndian = header_->bigEndianChecksums;
        // The sum takes in the first 8 bytes of the frame header, which are the page number and
        // the commit mark, and then the page. The salts and the checksum field stay out of it.
        return walChecksum(bigEndian, page, codec_->pageSize(),
                           walChecksum(bigEndian, header, 8, previous));
    }

    // A new frame: the stored page, and a header whose checksum continues the
    // stored chain from the frame before it.
    int writeFrame(std::uint32_t frame, const std::uint8_t* header, const std::uint8_t* plain) {
        int rc = headerFor(header);
        PageCipher* cipher = nullptr;
        if (rc == SQLITE_OK) {
            rc = codec_->cipher(cipher);
        }
        WalChecksum previous;
        if (rc == SQLITE_OK) {
            rc = storedChecksumBefore(frame, previous);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        std::uint8_t* stored = codec_->frameBuffer();
        // The HMAC takes the database page number from the header, not the frame number. That is
        // why a checkpoint can move the stored page into the database file without encrypting it
        // again.
        cipher->encrypt(readBigEndian(header), plain, stored + walFrameHeaderSize);
        const WalChecksum sum = chainStored(previous, header, stored + walFrameHeaderSize);
        // The page number, the commit mark and the salts stay as SQLite wrote them; the checksum
        // behind them is replaced by the one of the stored chain.
        std::memcpy(stored, header, 16);
        storeChecksum(stored + 16, sum);
        rc = writeReal(stored, static_cast<int>(walFrameHeaderSize + codec_->pageSize()),
                       frameOffset(frame));
        if (rc == SQLITE_OK) {
            // Keeping SQLite's own checksum beside the stored one lets readPlainChecksum() answer
            // later without decrypting the log from its start.
            sumsOf(frame) = {storedChecksum(header + 16), sum, true};
        }
        return rc;
    }

    // SQLite rewriting a frame's header after overwriting frames in place:
    // the page is already stored, so the header's checksum is chained over it.
    int writeHeaderOverStoredPage(std::uint32_t frame, const std::uint8_t* header) {
        int rc = headerFor(header);
        std::uint8_t* stored = codec_->frameBuffer();
        Stored state = Stored::absent;
        if (rc == SQLITE_OK) {
            rc =
                readStored(real_, stored + walFrameHeaderSize, static_cast<int>(codec_->pageSize()),
                           frameOffset(frame) + walFrameHeaderSize, state);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        // There is no whole page to chain over yet. write() has already remembered the header, so
        // it is held back like that of a new frame until the page comes.
        if (state != Stored::complete) {
            pending_ = true;
            return SQLITE_OK;
        }
        WalChecksum previous;
        rc = storedChecksumBefore(frame, previous);
        if (rc != SQLITE_OK) {
            return rc;
        }
        // This relies on SQLite rewriting the headers in ascending order: each sum starts from the
        // previous frame's checksum on disk, which has to be the new one by then.
        const WalChecksum sum = chainStored(previous, header, stored + walFrameHeaderSize);
        std::memcpy(stored, header, 16);
        storeChecksum(stored + 16, sum);
        rc = writeReal(stored, walFrameHeaderSize, frameOffset(frame));
        if (rc == SQLITE_OK) {
            sumsOf(frame) = {storedChecksum(header + 16), sum, true};
        }
        return rc;
    }

    // A header whose page never came (no known sequence of SQLite's does
    // this) goes out as it is: its checksum does not chain, so no reader
    // takes the frame.
    int flushPending() {
        if (!pending_) {
            return SQLITE_OK;
        }
        // Cleared before the write, so that a failure is reported once and a later call does not
        // try the same header again. pending_ is set after lastHeader_ has been filled, which
        // makes the dereference below valid.
        pending_ = false;
        const FrameHeader header = *lastHeader_;
        lastHeader_.reset();
        return writeReal(header.bytes.data(), walFrameHeaderSize, frameOffset(header.frame));
    }

    // SQLite overwriting, within one transaction, a page it already wrote to
    // the log: the header stays until SQLite rewrites the checksums at commit.
    int overwritePage(std::uint32_t frame, const std::uint8_t* plain) {
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        std::uint8_t number[4];
        if (rc == SQLITE_OK) {
            // SQLite sends the page without its number, which the HMAC needs, so the number is
            // read from the frame's header on disk. A short read means that there is no such frame
            // to overwrite.
            rc = readReal(number, sizeof number, frameOffset(frame));
        }
        if (rc != SQLITE_OK) {
            return rc == SQLITE_IOERR_SHORT_READ ? refuseWrite() : rc;
        }
        if (frame < known_.size()) {
            // The remembered sums belong to the page being replaced. The entry becomes known again
            // when SQLite sends the rewritten header.
            known_[frame].known = false;
        }
        std::uint8_t* stored = codec_->frameBuffer();
        cipher->encrypt(readBigEndian(number), plain, stored);
        return writeReal(stored, static_cast<int>(codec_->pageSize()),
                         frameOffset(frame) + walFrameHeaderSize);
    }

    // Reads a whole stored frame into `stored`; SQLITE_CORRUPT when the log
    // ends before it.
    int readStoredFrame(std::uint32_t frame, std::uint8_t* stored) {
        Stored state = Stored::absent;
        const int rc =
            readStored(real_, stored, static_cast<int>(walFrameHeaderSize + codec_->pageSize()),
                       frameOffset(frame), state);
        if (rc != SQLITE_OK) {
            return rc;
        }
        if (state != Stored::complete) {
            logRefusal(SQLITE_CORRUPT, "the log ends inside a frame SQLite reads");
            return SQLITE_CORRUPT;
        }
        return SQLITE_OK;
    }

    int decryptFrame(PageCipher& cipher, const std::uint8_t* stored, std::uint8_t* plain) {
        if (!cipher.decrypt(readBigEndian(stored), stored + walFrameHeaderSize, plain)) {
            return codec_->authenticationFailure();
        }
        codec_->verified();
        return SQLITE_OK;
    }

    // A page that SQLite's index places in this frame.
    int readPage(std::uint32_t frame, std::uint8_t* out) {
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        std::uint8_t* stored = codec_->frameBuffer();
        if (rc == SQLITE_OK) {
            rc = readStoredFrame(frame, stored);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        if (codec_->checkpointing()) {
            std::memcpy(out, stored + walFrameHeaderSize, codec_->pageSize());
            // `out` holds the stored page now. Recording it lets DatabaseFile::write() recognise
            // the same bytes when SQLite passes them on.
            codec_->copiedFromLog(readBigEndian(stored), out);
            return SQLITE_OK;
        }
        return decryptFrame(*cipher, stored, out);
    }

    // Inside a checksum rewrite SQLite only takes the page number, the
    // commit mark and the page from a frame it reads.
    int readFrameForRewrite(std::uint32_t frame, std::uint8_t* out) {
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        std::uint8_t* stored = codec_->frameBuffer();
        if (rc == SQLITE_OK) {
            rc = readStoredFrame(frame, stored);
        }
        if (rc == SQLITE_OK) {
            rc = decryptFrame(*cipher, stored, out + walFrameHeaderSize);
        }
        if (rc == SQLITE_OK) {
            // The header goes back as it is on disk, stored checksum included. That does no harm
            // here, since SQLite puts a new checksum in its place.
            std::memcpy(out, stored, walFrameHeaderSize);
        }
        return rc;
    }

    // The checksums up to and including `frame`, computed afresh from the
    // start of the log. `chain` tells whether every frame up to it is valid.
    int rebuild(std::uint32_t frame, Chain& chain) {
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        if (rc != SQLITE_OK) {
            return rc;
        }
        const std::uint32_t pageSize = codec_->pageSize();
        std::vector<std::uint8_t> stored(walFrameHeaderSize + pageSize);
        std::vector<std::uint8_t> plain(pageSize);
        // Both chains start from the log header's checksum and part at frame 1, where one sums the
        // stored page and the other its plaintext.
        FrameSums sums{header_->checksum, header_->checksum, true};
        chain = Chain::valid;
        for (std::uint32_t index = 1; index <= frame && rc == SQLITE_OK; ++index) {
            rc = readStoredFrame(index, stored.data());
            if (rc != SQLITE_OK) {
                break;
            }
            if (std::memcmp(stored.data() + 8, header_->salts.data(), 8) != 0 ||
                chainStored(sums.stored, stored.data(), stored.data() + walFrameHeaderSize) !=
                    storedChecksum(stored.data() + 16)) {
                // A broken chain is no error code: rc stays SQLITE_OK, and the caller decides
                // whether this is the end of the log or damage.
                chain = Chain::broken;
                break;
            }
            // The plaintext is needed for SQLite's checksum alone and is overwritten by the next
            // frame.
            rc = decryptFrame(*cipher, stored.data(), plain.data());
            if (rc == SQLITE_OK) {
                const bool bigEndian = header_->bigEndianChecksums;
                sums.stored = storedChecksum(stored.data() + 16);
                sums.plain = walChecksum(bigEndian, plain.data(), pageSize,
                                         walChecksum(bigEndian, stored.data(), 8, sums.plain));
                // Every frame passed is remembered, so a recovery that reads frame after frame
                // does not start from frame 1 each time. The frames before a break keep their
                // entries too.
                sumsOf(index) = sums;
            }
        }
        OPENSSL_cleanse(plain.data(), plain.size());
        return rc;
    }

    // The checksum that SQLite's own chain has at `frame`, which it reads to
    // rewrite the checksums of the frames after it.
    int readPlainChecksum(std::uint32_t frame, std::uint8_t* out) {
        std::uint8_t onDisk[8];
        int rc = readReal(onDisk, sizeof onDisk, frameOffset(frame) + 16);
        if (rc == SQLITE_OK) {
            rc = loadHeader();
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        // A remembered sum counts only while the checksum on disk is the one it was stored with.
        // Otherwise the frame has been written again since, and both chains are computed from the
        // start of the log.
        if (frame >= known_.size() || !known_[frame].known ||
            known_[frame].stored != storedChecksum(onDisk)) {
            Chain chain = Chain::valid;
            rc = rebuild(frame, chain);
            if (rc != SQLITE_OK) {
                return rc;
            }
            // SQLite asks for a frame that it has already accepted, so a break up to here is
            // damage and not the end of the log.
            if (chain == Chain::broken) {
                logRefusal(SQLITE_CORRUPT, "a committed log frame does not chain");
                return SQLITE_CORRUPT;
            }
        }
        storeChecksum(out, known_[frame].plain);
        return SQLITE_OK;
    }

    // Whether a frame after `frame` of the current generation commits a
    // transaction and is authentic: then a damaged frame before it lies
    // inside committed work.
    int committedFrameAfter(std::uint32_t frame, bool& found) {
        found = false;
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        sqlite3_int64 size = 0;
        if (rc == SQLITE_OK) {
            rc = CodecFile::fileSize(&size);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        std::vector<std::uint8_t> stored(walFrameHeaderSize + codec_->pageSize());
        // The bound admits whole frames alone, so a frame cut off at the end of the file is not
        // looked at.
        for (std::uint32_t index = frame + 1;
             frameOffset(index) + static_cast<sqlite3_int64>(stored.size()) <= size; ++index) {
            rc = readReal(stored.data(), walFrameHeaderSize, frameOffset(index));
            if (rc != SQLITE_OK) {
                return rc;
            }
            // Other salts mark a frame left from an earlier generation, and a commit mark of 0 a
            // frame that ends no transaction. Neither proves anything, but a later frame still
            // may, so the search goes on.
            if (std::memcmp(stored.data() + 8, header_->salts.data(), 8) != 0 ||
                readBigEndian(stored.data() + 4) == 0) {
                continue;
            }
            // The page is read for commit frames alone; the header was enough to pass over the
            // others.
            rc = readStoredFrame(index, stored.data());
            if (rc != SQLITE_OK) {
                return rc;
            }
            // The checksum chain is broken before this frame and cannot vouch for it. The HMAC
            // depends on this one page and the key, so it still can.
            if (cipher->authentic(readBigEndian(stored.data()),
                                  stored.data() + walFrameHeaderSize)) {
                found = true;
                return SQLITE_OK;
            }
        }
        return SQLITE_OK;
    }

    // SQLite rebuilding its index from the log, frame after frame: a frame
    // whose stored chain holds is handed over decrypted, with the checksum
    // of SQLite's plaintext chain; one whose chain is broken ends the log
    // for SQLite (its page number reads as 0) as a torn write does, unless
    // its page is damaged inside committed work, which is an error.
    int readFrameForRecovery(std::uint32_t frame, std::uint8_t* out) {
        std::uint8_t* stored = codec_->frameBuffer();
        int rc = readStoredFrame(frame, stored);
        if (rc == SQLITE_OK) {
            // Read again for each frame, because the log may have been restarted in between;
            // loadHeader() then drops the sums of the old generation before they are used below.
            rc = loadHeader();
        }
        PageCipher* cipher = nullptr;
        if (rc == SQLITE_OK) {
            rc = codec_->cipher(cipher);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        const std::uint32_t pageSize = codec_->pageSize();
        // The header is passed on first. What follows either replaces its checksum with the
        // plaintext one or sets its page number to 0.
        std::memcpy(out, stored, walFrameHeaderSize);
        // A restarted log is overwritten from its beginning, so frames of the generation before
        // can lie behind the new ones. Their salts differ, and the log ends there.
        if (std::memcmp(stored + 8, header_->salts.data(), 8) != 0) {
            return endOfLog(out, pageSize);
        }
        FrameSums previous{header_->checksum, header_->checksum, true};
        bool fromCache = false;
        if (frame > 1) {
            // When frames are read in order, the one before is already known. Otherwise both
            // chains are rebuilt up to it, and a break on the way ends the log before this frame
            // as well.
            if (frame - 1 < known_.size() && known_[frame - 1].known) {
                previous = known_[frame - 1];
                fromCache = true;
            } else {
                Chain chain = Chain::valid;
                rc = rebuild(frame - 1, chain);
                if (rc != SQLITE_OK) {
                    return rc;
                }
                if (chain == Chain::broken) {
                    return endOfLog(out, pageSize);
                }
                previous = known_[frame - 1];
            }
        }
        const WalChecksum sum = chainStored(previous.stored, stored, stored + walFrameHeaderSize);
        if (sum != storedChecksum(stored + 16)) {
            WalChecksum onDisk;
            // The remembered sum may be out of date because the frame before was written again. If
            // the disk disagrees with it, everything remembered is dropped and the frame is read
            // once more. That pass rebuilds the chain, leaves fromCache false and so cannot come
            // back here.
            if (fromCache && storedChecksumBefore(frame, onDisk) == SQLITE_OK &&
                onDisk != previous.stored) {
                known_.clear();
                return readFrameForRecovery(frame, out);
            }
            // An authentic page with a broken chain is the normal end of the log. For a page that
            // is not authentic the key is judged first; if it is right, a later authentic commit
            // frame shows that the damage lies inside committed work.
            if (!cipher->authentic(readBigEndian(stored), stored + walFrameHeaderSize)) {
                rc = codec_->authenticationFailure();
                if (rc == SQLITE_NOTADB) {
                    return rc;
                }
                bool committedAfter = false;
                rc = committedFrameAfter(frame, committedAfter);
                if (rc != SQLITE_OK) {
                    return rc;
                }
                if (committedAfter) {
                    logRefusal(SQLITE_CORRUPT, "a log frame inside committed work is damaged");
                    return SQLITE_CORRUPT;
                }
            }
            return endOfLog(out, pageSize);
        }
        rc = decryptFrame(*cipher, stored, out + walFrameHeaderSize);
        if (rc != SQLITE_OK) {
            return rc;
        }
        const bool bigEndian = header_->bigEndianChecksums;
        // SQLite checks this frame with its own sum over plaintext, so that chain is continued
        // from the previous frame's and its result is put into the header handed over.
        const WalChecksum plainSum = walChecksum(bigEndian, out + walFrameHeaderSize, pageSize,
                                                 walChecksum(bigEndian, stored, 8, previous.plain));
        sumsOf(frame) = {plainSum, sum, true};
        storeChecksum(out + 16, plainSum);
        return SQLITE_OK;
    }

    static int endOfLog(std::uint8_t* out, std::uint32_t pageSize) {
        // SQLite takes page number 0 as an invalid frame and stops its recovery there without an
        // error. The page is cleared too, so that no ciphertext is passed on as content.
        std::memset(out, 0, 4);
        std::memset(out + walFrameHeaderSize, 0, pageSize);
        return SQLITE_OK;
    }

    std::shared_ptr<DatabaseCodec> codec_;
    std::optional<Header> header_;
    std::vector<FrameSums> known_;
    std::optional<FrameHeader> lastHeader_;
    // True while the remembered header has not reached the disk. In a checksum rewrite lastHeader_
    // is filled too, but its header is written at once when the page is there.
    bool pending_ = false;
    // Set by the 8-byte checksum read that starts a rewrite; cleared by a page read or write, a
    // new log header, a truncation or a sync. It decides how frame headers and whole-frame reads
    // are treated.
    bool rewriting_ = false;
};

// The rollback journal: each record is a page number, the page and a
// checksum of SQLite's (a nonce plus every 200th byte). Pages are stored
// encrypted, and the checksum on disk is over the stored page, as SQLCipher
// writes it; SQLite sees the one over the plaintext. Since SQLite writes
// and reads a record's parts in order, the nonce is recovered from the
// checksum SQLite gives and the sums of the page just passed.
class JournalFile : public CodecFile {
public:
    JournalFile(sqlite3_file* real, std::shared_ptr<DatabaseCodec> codec)
        : CodecFile(real), codec_(std::move(codec)) {}

    int read(std::uint8_t* out, int amount, sqlite3_int64 offset) override {
        if (!codec_->keyed()) {
            return readReal(out, amount, offset);
        }
        const std::uint32_t pageSize = codec_->pageSize();
        if (amount == 4) {
            const int rc = readReal(out, amount, offset);
            if (rc != SQLITE_OK) {
                return rc;
            }
            // Four bytes directly behind the page just read are its record's checksum; at another
            // place they are taken as the page number of the record to come.
            if (offset == record_.pageOffset + pageSize) {
                // With a nonce of 1,000, a stored sum of 500 and a plaintext sum of 700, the disk
                // holds 1,500. Taking off 500 leaves the nonce, and adding 700 gives SQLite the
                // 1,700 it expects. Unsigned arithmetic keeps this right across an overflow.
                const std::uint32_t nonce = readBigEndian(out) - record_.storedSum;
                writeBigEndian(out, nonce + record_.plainSum);
            } else {
                number_ = {offset, readBigEndian(out)};
            }
            return SQLITE_OK;
        }
        // A record starts at a multiple of 8 and its page 4 bytes later: after a journal header of
        // 512 bytes the first page is at 516, and 516 % 8 is 4. Page-sized blocks of the journal
        // header start at a multiple of 8 and pass unchanged.
        if (static_cast<std::uint32_t>(amount) != pageSize || offset % 8 != 4) {
            return readReal(out, amount, offset);
        }
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        Stored state = Stored::absent;
        if (rc == SQLITE_OK) {
            rc = readStored(real_, out, amount, offset, state);
        }
        std::uint32_t pageNumber = 0;
        if (rc == SQLITE_OK && state == Stored::complete) {
            rc = pageNumberBefore(offset, pageNumber);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        // Cleared until this page has been decrypted, so that the sums of an earlier page are not
        // applied to a checksum behind this one.
        record_.pageOffset = -1;
        // Taken before the decryption below replaces the stored bytes in the same buffer.
        const std::uint32_t storedSum = journalSampleSum(out, pageSize);
        if (state != Stored::complete || !cipher->decrypt(pageNumber, out, out)) {
            // A record that is not authentic ends the journal, as one whose
            // checksum fails does for SQLite (a record torn by a crash),
            // once the key itself is known to be right.
            if (state == Stored::complete && codec_->authenticationFailure() == SQLITE_NOTADB) {
                return SQLITE_NOTADB;
            }
            std::memset(out, 0, pageSize);
            return SQLITE_IOERR_SHORT_READ;
        }
        codec_->verified();
        record_ = {offset, journalSampleSum(out, pageSize), storedSum};
        return SQLITE_OK;
    }

    int write(const std::uint8_t* data, int amount, sqlite3_int64 offset) override {
        if (!codec_->keyed()) {
            return writeReal(data, amount, offset);
        }
        const std::uint32_t pageSize = codec_->pageSize();
        if (amount == 4) {
            if (offset == record_.pageOffset + pageSize) {
                // The reverse of read(): with the same numbers, 1,700 less the plaintext sum of
                // 700 leaves the nonce 1,000, and adding the stored sum of 500 puts 1,500 on disk.
                const std::uint32_t nonce = readBigEndian(data) - record_.plainSum;
                std::uint8_t stored[4];
                writeBigEndian(stored, nonce + record_.storedSum);
                return writeReal(stored, amount, offset);
            }
            number_ = {offset, readBigEndian(data)};
            return writeReal(data, amount, offset);
        }
        if (static_cast<std::uint32_t>(amount) != pageSize || offset % 8 != 4) {
            return writeReal(data, amount, offset);
        }
        PageCipher* cipher = nullptr;
        int rc = codec_->cipher(cipher);
        std::uint32_t pageNumber = 0;
        if (rc == SQLITE_OK) {
            rc = pageNumberBefore(offset, pageNumber);
        }
        if (rc != SQLITE_OK) {
            return rc;
        }
        std::uint8_t* stored = codec_->frameBuffer();
        cipher->encrypt(pageNumber, data, stored);
        rc = writeReal(stored, amount, offset);
        // After a failed write the offset becomes −1, which marks that no page has passed. Both
        // sums are needed for the checksum that SQLite writes next.
        record_ = {rc == SQLITE_OK ? offset : -1, journalSampleSum(data, pageSize),
                   journalSampleSum(stored, pageSize)};
        return rc;
    }

private:
    struct Number {
        sqlite3_int64 offset = -1;
        std::uint32_t value = 0;
    };
    struct Record {
        sqlite3_int64 pageOffset = -1;
        std::uint32_t plainSum = 0;
        std::uint32_t storedSum = 0;
    };

    int pageNumberBefore(sqlite3_int64 pageOffset, std::uint32_t& pageNumber) {
        // The number normally passed just before the page. If the last one came from elsewhere, it
        // is read from the four bytes before the page; without the right number the HMAC would not
        // hold.
        if (number_.offset == pageOffset - 4) {
            pageNumber = number_.value;
            return SQLITE_OK;
        }
        std::uint8_t bytes[4];
        const int rc = readReal(bytes, sizeof bytes, pageOffset - 4);
        pageNumber = readBigEndian(bytes);
        return rc;
    }

    std::shared_ptr<DatabaseCodec> codec_;
    Number number_;
    Record record_;
};

ShimFile* shimOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file);
}

CodecFile& codecFileOf(sqlite3_file* file) {
    return *shimOf(file)->codecFile;
}

// Every entry point from SQLite: no exception crosses into C.
template <class Body>
int guarded(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SQLITE_IOERR_NOMEM;
    } catch (const std::exception& error) {
        // SQLite receives a bare result code, so the exception's text goes to its log.
        sqlite3_log(SQLITE_IOERR, "%s: %s", codecVfsName, error.what());
        return SQLITE_IOERR;
    }
}

int fileClose(sqlite3_file* file) {
    ShimFile* shim = shimOf(file);
    // Taken before the delete, because the real file must be closed after it: the log's last
    // header still has to be written, and a DatabaseFile detaches its codec from the real file in
    // its destructor.
    sqlite3_file* real = shim->codecFile->real();
    int rc = SQLITE_OK;
    if (auto* wal = dynamic_cast<WalFile*>(shim->codecFile)) {
        rc = guarded([&] { return wal->close(); });
    }
    delete shim->codecFile;
    shim->codecFile = nullptr;
    const int closeRc = real->pMethods->xClose(real);
    // A failure to write the held header outranks the result of the close, but the real file is
    // closed either way.
    return rc != SQLITE_OK ? rc : closeRc;
}

int fileRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    return guarded(
        [&] { return codecFileOf(file).read(static_cast<std::uint8_t*>(out), amount, offset); });
}

int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return guarded([&] {
        return codecFileOf(file).write(static_cast<const std::uint8_t*>(data), amount, offset);
    });
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return guarded([&] { return codecFileOf(file).truncate(size); });
}

int fileSync(sqlite3_file* file, int flags) {
    return guarded([&] { return codecFileOf(file).sync(flags); });
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return guarded([&] { return codecFileOf(file).fileSize(size); });
}

int fileLock(sqlite3_file* file, int level) {
    // Pages keep their offsets and sizes in the stored file, so locks need no translation and go
    // to the real file directly.
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xLock(real, level);
}

int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xUnlock(real, level);
}

int fileCheckReservedLock(sqlite3_file* file, int* reserved) {
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int fileControl(sqlite3_file* file, int operation, void* argument) {
    return guarded([&] { return codecFileOf(file).fileControl(operation, argument); });
}

int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xSectorSize(real);
}

int fileDeviceCharacteristics(sqlite3_file* file) {
    return codecFileOf(file).deviceCharacteristics();
}

int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xShmMap(real, region, size, extend, out);
}

int fileShmLock(sqlite3_file* file, int offset, int count, int flags) {
    // The lock calls of a database file take a way round through shmLock(), which passes them on
    // and notes when the checkpoint lock changes hands.
    if (auto* database = dynamic_cast<DatabaseFile*>(&codecFileOf(file))) {
        return database->shmLock(offset, count, flags);
    }
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xShmLock(real, offset, count, flags);
}

void fileShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = codecFileOf(file).real();
    real->pMethods->xShmBarrier(real);
}

int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* real = codecFileOf(file).real();
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Version 2: the shared-memory methods for WAL, and no memory mapping, which
// would hand SQLite the stored pages instead of the plaintext.
const sqlite3_io_methods codecMethods = {
    2,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    nullptr,
    nullptr,
};

sqlite3_vfs* baseOf(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// The database file's codec of a log or journal, found through SQLite.
std::shared_ptr<DatabaseCodec> codecOfDatabase(sqlite3_filename name) {
    sqlite3_file* database = sqlite3_database_file_object(name);
    // The address of the method table marks the files of this VFS. It has to be compared before
    // the cast, because a file object of another VFS has no codecFile in it.
    if (database == nullptr || database->pMethods != &codecMethods) {
        return nullptr;
    }
    auto* file = dynamic_cast<DatabaseFile*>(shimOf(database)->codecFile);
    return file != nullptr ? file->codec() : nullptr;
}

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = baseOf(vfs);
    constexpr int temporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL |
                              SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;
    // Temporary files belong to no codec and would put plaintext pages on disk.
    if ((flags & temporary) != 0) {
        logRefusal(SQLITE_CANTOPEN, "refused a temporary file: use PRAGMA temp_store = MEMORY");
        return SQLITE_CANTOPEN;
    }
    std::shared_ptr<DatabaseCodec> codec;
    if ((flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0) {
        codec = codecOfDatabase(name);
    }
    // What is no main database and has no codec, such as a super-journal or the log of a database
    // opened elsewhere, is left to the base VFS. It then fills `file` from its start, and no shim
    // exists.
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0 && !codec) {
        return base->xOpen(base, name, file, flags, outFlags);
    }
    ShimFile* shim = shimOf(file);
    // SQLite calls xClose when pMethods is set, even after a failed open. It stays null until the
    // codec file exists, so a failure on the way does not reach fileClose().
    shim->base.pMethods = nullptr;
    shim->codecFile = nullptr;
    sqlite3_file* real = realFileOf(file);
    const int rc = base->xOpen(base, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        return rc;
    }
    try {
        if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
            shim->codecFile = new DatabaseFile(real, file);
        } else if ((flags & SQLITE_OPEN_WAL) != 0) {
            shim->codecFile = new WalFile(real, std::move(codec));
        } else {
            shim->codecFile = new JournalFile(real, std::move(codec));
        }
    } catch (const std::bad_alloc&) {
        // The real file is open by now and SQLite will not close it, so it is closed here.
        real->pMethods->xClose(real);
        return SQLITE_NOMEM;
    }
    shim->base.pMethods = &codecMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
    // The base's function gets the base itself as its VFS, as it may look for its own data there.
    // The methods below do the same.
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDirectory);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, result);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xDlOpen(baseOf(vfs), name);
}

void vfsDlError(sqlite3_vfs* vfs, int size, char* out) {
    baseOf(vfs)->xDlError(baseOf(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return baseOf(vfs)->xDlSym(baseOf(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs* vfs, void* handle) {
    baseOf(vfs)->xDlClose(baseOf(vfs), handle);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), out);
}

int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}

sqlite3_vfs* registerCodecVfs() {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    // Version 2 brings xCurrentTimeInt64, which is passed on below.
    if (base == nullptr || base->iVersion < 2) {
        throw DatabaseError::sqlite(SQLITE_ERROR, "SQLite has no default file system to wrap");
    }
    // Static, because SQLite keeps the pointer for as long as the VFS is registered.
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for a file object: the shim and, behind it, the room the
    // base needs. An offset of 16 and a base size of 120 make 136.
    vfs.szOsFile = static_cast<int>(realFileOffset) + base->szOsFile;
    vfs.mxPathname = base->mxPathname;
    vfs.zName = codecVfsName;
    vfs.pAppData = base;
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    vfs.xAccess = vfsAccess;
    vfs.xFullPathname = vfsFullPathname;
    vfs.xDlOpen = vfsDlOpen;
    vfs.xDlError = vfsDlError;
    vfs.xDlSym = vfsDlSym;
    vfs.xDlClose = vfsDlClose;
    vfs.xRandomness = vfsRandomness;
    vfs.xSleep = vfsSleep;
    vfs.xCurrentTime = vfsCurrentTime;
    vfs.xGetLastError = vfsGetLastError;
    vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 0 keeps this VFS from becoming the default, so a connection gets it by asking for it by
    // name.
    const int rc = sqlite3_vfs_register(&vfs, 0);
    if (rc != SQLITE_OK) {
        throw DatabaseError::sqlite(rc, "SQLite refused the page codec's file system");
    }
    return &vfs;
}

void filePragma(sqlite3* connection, const char* name, const char* value) {
    std::string copy = value != nullptr ? value : "";
    char* argument[4] = {nullptr, const_cast<char*>(name), value != nullptr ? copy.data() : nullptr,
                         nullptr};
    const int rc = sqlite3_file_control(connection, "main", SQLITE_FCNTL_PRAGMA, argument);
    OPENSSL_cleanse(copy.data(), copy.size());
    // Copied before the answer is freed. A refusal without a text of its own gets SQLite's
    // standard message for the code.
    std::string message = argument[0] != nullptr ? argument[0] : sqlite3_errstr(rc);
    sqlite3_free(argument[0]);
    if (rc != SQLITE_OK) {
        throw DatabaseError::sqlite(rc, message);
    }
}

void requireCodecConnection(sqlite3* connection) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods != &codecMethods) {
        throw DatabaseError::sqlite(SQLITE_MISUSE,
                                    "the database was not opened through the page codec");
    }
}

} // namespace

const char* PageCodec::vfsName() {
    // The static makes the registration happen once, even with several threads calling at the same
    // time. If it throws, the next call tries again.
    static sqlite3_vfs* vfs = registerCodecVfs();
    return vfs->zName;
}

void PageCodec::key(sqlite3* connection, std::string_view keyText,
                    CipherCompatibility compatibility) {
    // Checked before anything is sent, so a malformed key leaves the connection as it was.
    if (!RawKey::fromText(keyText)) {
        throw PageCodecError::invalidKeyText();
    }
    requireCodecConnection(connection);
    // The compatibility goes first, because a change of it is refused once the key is set.
    filePragma(connection, "cipher_compatibility", std::string(toRaw(compatibility)).c_str());
    std::string text(keyText);
    try {
        filePragma(connection, "key", text.c_str());
    } catch (...) {
        OPENSSL_cleanse(text.data(), text.size());
        throw;
    }
    OPENSSL_cleanse(text.data(), text.size());
    // A new database might otherwise take a page size that does not fit the cipher, and
    // DatabaseFile::write() would refuse its page 1.
    const std::string pageSize =
        "PRAGMA page_size = " + std::to_string(CipherParameters::of(compatibility).pageSize);
    const int rc = sqlite3_exec(connection, pageSize.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw DatabaseError::sqlite(rc, sqlite3_errmsg(connection));
    }
}

void PageCodec::keyAttachments(sqlite3* connection, std::string_view keyText) {
    std::optional<RawKey> key = RawKey::fromText(keyText);
    if (!key) {
        throw PageCodecError::invalidKeyText();
    }
    requireCodecConnection(connection);
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    const auto found = shared.connections.find(connection);
    std::shared_ptr<ConnectionKeys> keys;
    if (found != shared.connections.end()) {
        keys = found->second.lock();
    }
    // The main database's file holds the keys and the registry just points to them, so without a
    // living entry there is nothing to extend.
    if (!keys) {
        throw DatabaseError::sqlite(SQLITE_MISUSE, "the connection has no keys to share");
    }
    auto attached = std::make_shared<ConnectionKeys>();
    attached->key = std::move(key);
    // The attached databases follow the main one in everything but the key.
    attached->compatibility = keys->compatibility;
    attached->memorySecurity = keys->memorySecurity;
    // Published complete and under the mutex that joinConnection() takes too. It counts for files
    // attached from now on; those attached earlier keep the set they hold.
    keys->forAttachments = std::move(attached);
}

} // namespace rz
