/*
 * Ties each SQLite rollback journal to the database file it was written for, so that a journal
 * left by a replaced file is not applied to its successor. A layer over SQLite's default VFS notes
 * the device and inode of a main database when it is opened and writes them into the journal's
 * header; other calls are forwarded. setAsideForeignJournal reads that mark and has to run before
 * the database is opened, while replaced() checks a connection already open. Connections get
 * marked journals only when opened under the name from vfsName(), which registers the layer's
 * shared tables on first use.
 */
#include "DatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "Log.h"

namespace DatabaseFile {

namespace {

constexpr char kVfsName[] = "brevane";

// SQLite reads the first 28 bytes of a journal header and pads it with zeros to a
// sector (at least 512 bytes); the mark lies in that padding.
constexpr std::array<char, 8> kMark{'B', 'R', 'E', 'V', 'D', 'B', 'I', 'D'};
constexpr int kHeaderBytes = 28;
constexpr int kMarkOffset = 32;
// The mark fills bytes 32 to 39, the device 40 to 47 and the inode 48 to 55, so the end is 56,
// well inside the smallest sector.
constexpr int kMarkEnd = kMarkOffset + 8 + 8 + 8;

// Device and inode follow the file, not its name: a rename keeps them, while another file put at
// the same path has its own.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false;

    // `known` is compared too, and two unknown identities are equal, so callers test `known`
    // before they trust a match.
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const char* path) {
    struct stat info {};
    if (!path || ::stat(path, &info) != 0) {
        return {};
    }
    return {quint64(info.st_dev), quint64(info.st_ino), true};
}

bool isPadding(const char* bytes, int count) {
    return std::all_of(bytes, bytes + count, [](char c) { return c == 0; });
}

// Most significant byte first, whatever the machine's own order: 258 is stored as six zero bytes,
// then 1 and 2. getU64 must mirror this, or marks already on disk no longer match.
void putU64(char* at, quint64 value) {
    for (int i = 0; i < 8; ++i) {
        at[i] = char((value >> (56 - 8 * i)) & 0xff);
    }
}

quint64 getU64(const char* at) {
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        // Without the cast a byte of 0x80 or more would be sign-extended where char is signed, and
        // would overwrite the higher bytes already read.
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    }
    return value;
}

// One open file: ours in front, SQLite's own file right behind it in memory.
struct ShimFile {
    // Must stay the first member: SQLite hands back a pointer to it, which shim() casts to the
    // whole ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    bool journal;
    // The main database: the file it opened; its journal: the same database's.
    Identity identity;
};

// Set once by registerVfs before SQLite can call the layer. The address of g_methods also serves
// as the sign that a file object is a ShimFile.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs{};
sqlite3_io_methods g_methods{};

ShimFile* shim(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file);
}
sqlite3_file* real(sqlite3_file* file) {
    return shim(file)->real;
}
const sqlite3_io_methods* io(sqlite3_file* file) {
    return real(file)->pMethods;
}

// Nothing is freed here, since both file objects lie in one block that SQLite allocated and
// releases.
int shimClose(sqlite3_file* f) {
    return io(f)->xClose(real(f));
}
int shimRead(sqlite3_file* f, void* into, int amount, sqlite3_int64 offset) {
    return io(f)->xRead(real(f), into, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* from, int amount, sqlite3_int64 offset) {
    const ShimFile* file = shim(f);
    // Bytes 28 to 55 must all be zero, so nothing SQLite stored there is overwritten. The later
    // write of the magic number is shorter than 56 bytes and passes through unchanged, leaving the
    // mark in place.
    if (file->journal && file->identity.known && offset == 0 && amount >= kMarkEnd &&
        isPadding(static_cast<const char*>(from) + kHeaderBytes, kMarkEnd - kHeaderBytes)) {
        // The journal's first header (its magic number comes later, once the pages it
        // holds are synced): marked with the database it belongs to.
        std::vector<char> header(static_cast<const char*>(from),
                                 static_cast<const char*>(from) + amount);
        // The mark goes into a copy because the buffer belongs to SQLite; length and offset stay
        // the same.
        std::memcpy(header.data() + kMarkOffset, kMark.data(), kMark.size());
        putU64(header.data() + kMarkOffset + 8, file->identity.device);
        putU64(header.data() + kMarkOffset + 16, file->identity.inode);
        return io(f)->xWrite(real(f), header.data(), amount, offset);
    }
    return io(f)->xWrite(real(f), from, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return io(f)->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    return io(f)->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return io(f)->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return io(f)->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return io(f)->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return io(f)->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return io(f)->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return io(f)->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return io(f)->xDeviceCharacteristics(real(f));
}
// The table in g_methods claims version 3 for every file, so the shared-memory and mapping calls
// must check what the real file offers before forwarding.
int shimShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    return io(f)->iVersion >= 2 ? io(f)->xShmMap(real(f), page, pageSize, extend, out)
                                : SQLITE_IOERR;
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return io(f)->iVersion >= 2 ? io(f)->xShmLock(real(f), offset, n, flags) : SQLITE_IOERR;
}
void shimShmBarrier(sqlite3_file* f) {
    if (io(f)->iVersion >= 2) {
        io(f)->xShmBarrier(real(f));
    }
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return io(f)->iVersion >= 2 ? io(f)->xShmUnmap(real(f), deleteFlag) : SQLITE_OK;
}
// A null pointer with SQLITE_OK tells SQLite that nothing is mapped, and it falls back to xRead.
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    if (io(f)->iVersion >= 3) {
        return io(f)->xFetch(real(f), offset, amount, out);
    }
    *out = nullptr;
    return SQLITE_OK;
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* at) {
    return io(f)->iVersion >= 3 ? io(f)->xUnfetch(real(f), offset, at) : SQLITE_OK;
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    ShimFile* s = shim(file);
    // The room behind the ShimFile comes from szOsFile, which registerVfs sets to the sum of both
    // sizes.
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    s->identity = {};
    const int rc = g_real->xOpen(g_real, name, s->real, flags, outFlags);
    // The test is on pMethods, not on rc: SQLite calls xClose even after a failed open if pMethods
    // is set, so the outer object must report the same as the inner one.
    if (!s->real->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        // Taken after xOpen, because a new database has no inode before it.
        s->identity = identityOf(name);
    } else if (s->journal && name) {
        // SQLite has just checked that the database is still at its name.
        if (sqlite3_file* db = sqlite3_database_file_object(name);
            db && db->pMethods == &g_methods) {
            // The identity from the database's opening is copied, not looked up again, so the
            // journal names the file whose pages it holds even if the path changes hands.
            s->identity = shim(db)->identity;
        }
    }
    file->pMethods = &g_methods;
    return rc;
}

// The rest of the file layer is SQLite's own, called with its own object.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    g_real->xDlError(g_real, size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
    return g_real->xSleep(g_real, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}
int vfsSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return g_real->xSetSystemCall(g_real, name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* name) {
    return g_real->xGetSystemCall(g_real, name);
}
const char* vfsNextSystemCall(sqlite3_vfs*, const char* name) {
    return g_real->xNextSystemCall(g_real, name);
}

// The default layer is fetched first and ours is registered as non-default (the 0 below), so
// connections that do not ask for it by name keep SQLite's own.
void registerVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    // The forwarders for the 64-bit time and the system calls use entries that exist only from
    // versions 2 and 3, and do not check for them.
    if (!g_real || g_real->iVersion < 3) {
        qFatal("the SQLite library has no file layer of version 3");
    }
    g_methods = {3,
                 shimClose,
                 shimRead,
                 shimWrite,
                 shimTruncate,
                 shimSync,
                 shimFileSize,
                 shimLock,
                 shimUnlock,
                 shimCheckReservedLock,
                 shimFileControl,
                 shimSectorSize,
                 shimDeviceCharacteristics,
                 shimShmMap,
                 shimShmLock,
                 shimShmBarrier,
                 shimShmUnmap,
                 shimFetch,
                 shimUnfetch};
    g_vfs.iVersion = 3;
    g_vfs.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = kVfsName;
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    g_vfs.xSetSystemCall = vfsSetSystemCall;
    g_vfs.xGetSystemCall = vfsGetSystemCall;
    g_vfs.xNextSystemCall = vfsNextSystemCall;
    if (const int rc = sqlite3_vfs_register(&g_vfs, 0); rc != SQLITE_OK) {
        qFatal("cannot register the SQLite file layer: %s", sqlite3_errstr(rc));
    }
}

}  // namespace

// Concurrent first callers wait until the registration is complete, so the name can be used as
// soon as it is returned.
const char* vfsName() {
    static std::once_flag once;
    std::call_once(once, registerVfs);
    return kVfsName;
}

// Answers false whenever it cannot tell: no connection, no file name or no usable file object.
bool replaced(sqlite3* connection) {
    if (!connection) {
        return false;
    }
    const char* path = sqlite3_db_filename(connection, "main");
    if (!path || !*path) {
        return false;  // in memory, or a temporary database
    }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods) {
        return false;
    }
    // SQLite compares the inode of the file it holds open with the file at the name.
    int moved = 0;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved) {
        return true;
    }
    // A connection opened through another layer has no ShimFile behind the pointer, so the cast
    // below would read foreign memory.
    if (file->pMethods != &g_methods) {
        return false;
    }
    const Identity opened = shim(file)->identity;
    // If nothing can be found at the path, identityOf returns an unknown identity, which differs
    // from the known one: a deleted file counts as replaced.
    return opened.known && identityOf(path) != opened;
}

// Three outcomes: `found` false means there is nothing to set aside; `found` with `keptAs` means
// the journal was moved; `found` with only `error` means it still lies there, and
// DatabaseFactory::open then refuses the database.
ForeignJournal setAsideForeignJournal(const QString& path) {
    ForeignJournal result;
    const QByteArray database = QFile::encodeName(path);
    const QByteArray journal = database + "-journal";
    // O_NOFOLLOW refuses a symbolic link at this name, and O_NONBLOCK keeps the open from waiting
    // if it is a pipe.
    const int fd = ::open(journal.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return result;
    }
    std::array<char, kMarkEnd> header{};
    const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
    ::close(fd);
    // A journal not marked (written by another program) is SQLite's to judge, as
    // always. A marked one is judged by its mark, whether or not it is complete
    // enough to be applied: one of another file has no business beside this one.
    if (got != ssize_t(header.size()) ||
        std::memcmp(header.data() + kMarkOffset, kMark.data(), kMark.size()) != 0) {
        return result;
    }
    const Identity owner{getU64(header.data() + kMarkOffset + 8),
                         getU64(header.data() + kMarkOffset + 16), true};
    const Identity present = identityOf(database.constData());
    // A journal of the present file must stay, as SQLite needs it to roll back an interrupted
    // transaction.
    if (!present.known || present == owner) {
        return result;
    }
    result.found = true;
    // The journal of a file that is no longer here: kept, under a name SQLite
    // never looks at.
    int error = 0;
    // The first name has no number, the second ends in "-2", the last in "-100".
    for (int n = 1; n <= 100; ++n) {
        QByteArray aside = database + "-journal-of-a-replaced-file";
        if (n > 1) {
            aside += '-' + QByteArray::number(n);
        }
        // link() fails with EEXIST where rename() would overwrite, so journals kept earlier
        // survive.
        if (::link(journal.constData(), aside.constData()) == 0) {
            // If the old name cannot be removed, the new one is taken back, so the journal is not
            // left under two names.
            if (::unlink(journal.constData()) != 0) {
                error = errno;
                ::unlink(aside.constData());
                break;
            }
            result.keptAs = QFile::decodeName(aside);
            qCWarning(lcDiag).noquote()
                << "the journal beside" << path
                << "belongs to a database file that was replaced; it was not applied and is "
                   "kept as"
                << result.keptAs;
            return result;
        }
        error = errno;
        // Only a taken name is worth another number; other errors would recur. With all names
        // taken, EEXIST is the reason reported.
        if (error != EEXIST) {
            break;
        }
    }
    result.error = QStringLiteral(
                       "beside the database lies the unfinished journal of a database file "
                       "that was replaced, and it cannot be moved away (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(error)));
    qCWarning(lcDiag).noquote() << path << ":" << result.error;
    return result;
}

}  // namespace DatabaseFile
