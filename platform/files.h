// DOS-style file handles on POSIX descriptors: create, open, seek, read,
// write, length, close. Handles are small integers; -1 (FILE_NONE) reports a
// failure. Names are used as given, relative to the current directory.
//
// Failures in all the platform's file services (this header, file_names.h,
// file_save.h): a call that gives a value (a handle, a count, a length) gives
// FILE_NONE or -1 when it fails; any other call that can fail gives a
// FileError, None when done. Either way file_last_error() then holds the
// reason.
#pragma once

#include <cstdint>

namespace mk52 {

using FileHandle = int16_t;
constexpr FileHandle FILE_NONE = -1;

// Why a call of the file services failed, kept until the next failure as DOS
// keeps its extended error code.
enum class FileError : uint8_t {
    None,
    NotFound,     // no such file, or a directory on the way is missing
    NoPermission, // the user may not read, write or create it (or the disk is read-only)
    NotRegular,   // a directory, device, FIFO or socket: refused without opening it
    NoSpace,      // no room on the disk, or beyond the file size allowed
    BadName,      // a name the system cannot take
    TooLong,      // an old file too long to be kept in memory while it is rewritten
    Exists,       // a name that was to be new is taken
    Ambiguous,    // several names match with letter case ignored, none spelt exactly
    Failed,       // anything else
};

// The reason of the last failure (None before any).
FileError file_last_error();

// The reason a POSIX error number stands for.
FileError file_error_of(int error_number);

enum FileMode : int16_t { FILE_READ_ONLY = 0, FILE_WRITE_ONLY = 1, FILE_READ_WRITE = 2 };

// Opens an existing regular file (binary). FILE_NONE when it does not exist,
// may not be opened that way or is no regular file: anything else is refused
// before it is opened, since opening a FIFO waits for a writer and a device
// may act on being opened.
FileHandle file_open(const char* name, FileMode mode);

// Creates a file for reading and writing with read and write permission (as
// the umask allows). exclusive: fail when the name exists; otherwise an
// existing file is emptied.
FileHandle file_create(const char* name, bool exclusive);

// Moves the file position to offset from the start.
FileError file_seek(FileHandle h, int32_t offset);

// Reads or writes up to count bytes at the file position; the number moved,
// or -1 on failure. Interrupted calls are resumed; a full count is moved
// unless the file ends or the system refuses.
int32_t file_read(FileHandle h, void* buffer, int32_t count);
int32_t file_write(FileHandle h, const void* buffer, int32_t count);

// Reads or writes count bytes at offset, leaving the file position alone;
// the number moved, or -1 on failure (a short write is a failure: the disk
// is full). Writes go through io_calls().
int32_t file_read_at(FileHandle h, int32_t offset, void* buffer, int32_t count);
int32_t file_write_at(FileHandle h, int32_t offset, const void* buffer, int32_t count);

// What a name leads to, without opening it.
enum class FileKind { Missing, Regular, Directory, Other, DanglingLink, Unknown };
FileKind file_kind(const char* name);

// True when the name still leads to the file open as h (same device and
// inode): false once the file was renamed away, removed or replaced.
bool file_still_named(FileHandle h, const char* name);

// The file's length in bytes, or -1.
int32_t file_length(FileHandle h);

// Closes the handle; FILE_NONE and unknown handles are ignored.
void file_close(FileHandle h);

// Closes every handle still open through this service.
void file_close_all();

} // namespace mk52
