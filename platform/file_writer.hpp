#pragma once

#include <string>
#include <string_view>

#include "core/words.hpp"

namespace handdraw {

// Writes what the program saves (a picture, a recording) without harming
// anything the user owns. The desktop's platform service, for the window,
// the command line and the build's tools: the page never writes a file (it
// hands a download to the browser), so nothing of the web edition links it.
//
// - A path is a string of bytes, taken as it is: a name in any encoding is
//   written under exactly that name; an empty name is none. "-" is
//   standard output, for a pipe, but never a terminal, which the bytes
//   would only garble, nor a closed one. A reader that closes its end early
//   is said as such (the caller ignores SIGPIPE).
// - A symbolic link is followed: the file it points to is replaced, and the
//   link stays a link.
// - Only a regular file is ever replaced, and only one the user may write,
//   as a shell's > would: a read-only file is refused for want of
//   permission. A folder, a named pipe, a device or a socket is refused with
//   words that say what it is, and nothing is written there.
// - The new contents go to a file of their own beside the target first, and
//   take the target's name only once they are whole on disk: a failure at
//   any point (a full disk, say) leaves the old file as it was, and nothing
//   beside it. A replaced file keeps its permissions; a new one gets those
//   the user's umask gives new files.
// - Where a new file would lose what the user has, the target is written in
//   place once the new bytes are whole, as editors do when they must: a
//   file with several names (hard links), which all keep naming it, and a
//   writable file in a folder the user may not write in. The room is taken
//   before the first byte is overwritten, so a full disk still leaves the
//   old contents.
//
// Each function returns what went wrong, in one line that names the file
// and the reason, in the program's words where users meet it here (a full
// disk, no permission, a read-only file system, no such folder, a special
// file), else in the operating system's own; or nothing.
class FileWriter {
 public:
  static constexpr std::string_view kStandardOutput = "-";

  // Whether `path` could be written: it is no special file, and a file can
  // be made in its folder. Asked before a long job (a recording) starts, so
  // that a doomed one is not begun.
  static std::string problemWith(const std::string& path, const Words& words);
  // Writes `bytes` to `path` as above.
  static std::string write(const std::string& path, std::string_view bytes, const Words& words);
};

}  // namespace handdraw
