#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hx {

// Whole-file reads and crash-safe whole-file replacement for small files
// (the save file). Paths are plain POSIX paths; "/" separates folders.
// Not for concurrent use on one path from several threads of one process.

enum class ReadFileResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads the regular file at `path` into `out` (replaced). Files larger than
// `maxBytes` are refused. On failure `error` (when given) receives a short
// reason for a log line.
ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                             std::string* error = nullptr);

// True when the file at `path` exists and holds exactly `bytes`.
bool FileHoldsBytes(const std::string& path, std::string_view bytes);

// Replaces the file at `path` with `bytes` so that a crash or power loss at
// any moment leaves either the old file or the new one, never a mix: the
// bytes go to a temporary file in the same folder (TempPathFor with this
// process's id), which is flushed to disk, renamed over `path`, and the
// folder is flushed too. Afterwards, temporary files of `path` left by
// processes that no longer run are removed. Returns false, with an error log
// line, when any step fails: before the rename the old file is untouched and
// the temporary file removed; when only the folder flush fails the new file
// is in place but not known to survive a power loss.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The temporary file that process `pid` writes while replacing `path`:
// "<path>.<pid>.tmp".
std::string TempPathFor(const std::string& path, long pid);

}  // namespace hx
