#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hx {

// Whole-file reads, crash-safe whole-file replacement and keeping files aside
// without overwriting anything, for small files (the save file). Paths are
// plain POSIX paths; "/" separates folders. Not for concurrent use on one path
// from several threads of one process.

enum class ReadFileResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads the regular file at `path` into `out` (replaced). Anything else at
// `path` (a FIFO, a device, a folder) gives NotRegular without blocking or
// reading from it. Files larger than `maxBytes` are refused. On failure
// `error` (when given) receives a short reason for a log line.
ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                             std::string* error = nullptr);

// True when the file at `path` exists and holds exactly `bytes`.
bool FileHoldsBytes(const std::string& path, std::string_view bytes);

// Replaces the file at `path` with `bytes` so that a crash or power loss at
// any moment leaves either the old file or the new one, never a mix: the
// bytes go to a temporary file in the same folder (TempPathFor with this
// process's id), which is flushed to disk, renamed over `path`, and the
// folder is flushed too. Afterwards, temporary files of `path` left by
// processes that no longer run are removed. Returns false when any step
// fails: before the rename the old file is untouched and the temporary file
// removed; when only the folder flush fails the new file is in place but not
// known to survive a power loss. A failure is logged as an error once per
// distinct reason for `path`, and the first success after it as info
// (RepeatedFailure).
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The temporary file that process `pid` writes while replacing `path`:
// "<path>.<pid>.tmp".
std::string TempPathFor(const std::string& path, long pid);

// The names under which files are kept beside `path`: n = 0 gives
// "<path><tag>", n > 0 gives "<path><tag>-<n>".
std::string KeptPathFor(const std::string& path, const std::string& tag, unsigned long long n);

// Moves the entry at `path` (of any type) to the first free kept name of
// `tag` (KeptPathFor with n = 0, 1, 2, ...). An existing entry is never
// replaced: each name is taken with a rename that refuses to overwrite, so a
// name taken meanwhile by someone else is skipped too. Returns the new path;
// empty, with `error` set and the entry still at `path`, when no name could be
// had (the folder refuses the move, the names are too long, ...).
std::string MoveAsideUnderFreeName(const std::string& path, const std::string& tag,
                                   std::string* error = nullptr);

// Writes `bytes` as a new file under the first free kept name of `tag` beside
// `path`, created exclusively (an existing entry is never replaced or written
// to) and flushed to disk with its folder. Returns the new path; empty, with
// `error` set and nothing left behind, on failure.
std::string WriteUnderFreeName(const std::string& path, const std::string& tag,
                               std::string_view bytes, std::string* error = nullptr);

}  // namespace hx
