#include "core/file_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace handdraw {

namespace {

// The most symbolic links followed one after another, as the kernel's own
// limit for a path.
constexpr int kMaxLinkHops = 40;

std::string failure(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What a path that is not a regular file is, in words.
std::string_view kindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a named pipe (FIFO)";
  }
  if (S_ISCHR(mode)) {
    return "a character device";
  }
  if (S_ISBLK(mode)) {
    return "a block device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "something else";
}

// Where writing a path lands: the path itself, or the end of its chain of
// symbolic links, and what is there now, if anything.
struct Target {
  std::string path;
  std::optional<struct stat> existing;
  std::string problem;
};

Target resolve(const std::string& asked) {
  Target target{.path = asked, .existing = std::nullopt, .problem = {}};
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(target.path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        target.problem = failure(asked, errno);
      }
      // Nothing there yet (a dangling link's target included): the file
      // is made at the end of the chain.
      return target;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) {
        target.problem = "cannot write " + asked + ": it is " + std::string(kindOf(st.st_mode)) +
                         ", not a regular file";
      }
      target.existing = st;
      return target;
    }
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      target.problem = failure(asked, length < 0 ? errno : ENAMETOOLONG);
      return target;
    }
    const std::string to(link.data(), static_cast<std::size_t>(length));
    target.path = to.starts_with('/') ? to : folderOf(target.path) + "/" + to;
  }
  target.problem = failure(asked, ELOOP);
  return target;
}

// A new, empty file of the program's own in a folder, opened for writing;
// its mode is what the umask gives a new file.
struct Scratch {
  int fd = -1;
  std::string path;
};

Scratch makeScratch(const std::string& folder) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path =
        folder + (folder.ends_with('/') ? "" : "/") + ".handdraw-" + std::to_string(random());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return {fd, path};
    }
  }
  errno = EEXIST;
  return {};
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The new file beside a path's target, where its new contents are written
// first; or why the path must not be written.
struct Beside {
  Target target;
  Scratch scratch;
  std::string problem;
};

Beside makeBeside(const std::string& path) {
  Beside beside{.target = resolve(path), .scratch = {}, .problem = {}};
  if (!beside.target.problem.empty()) {
    beside.problem = beside.target.problem;
    return beside;
  }
  beside.scratch = makeScratch(folderOf(beside.target.path));
  if (beside.scratch.fd < 0) {
    beside.problem = failure(path, errno);
  }
  return beside;
}

}  // namespace

std::string FileWriter::problemWith(const std::string& path) {
  const Beside probe = makeBeside(path);
  if (probe.scratch.fd >= 0) {
    close(probe.scratch.fd);
    unlink(probe.scratch.path.c_str());
  }
  return probe.problem;
}

std::string FileWriter::write(const std::string& path, std::string_view bytes) {
  const Beside beside = makeBeside(path);
  if (!beside.problem.empty()) {
    return beside.problem;
  }
  const Target& target = beside.target;
  const Scratch& scratch = beside.scratch;
  int error = 0;
  if (!writeAll(scratch.fd, bytes) || fsync(scratch.fd) != 0) {
    error = errno;
  }
  if (error == 0 && target.existing) {
    // The replaced file's owner, where that may be given (root saving over
    // a user's file; anyone else keeps their own), and its permissions.
    if (fchown(scratch.fd, target.existing->st_uid, target.existing->st_gid) != 0) {
      errno = 0;
    }
    if (fchmod(scratch.fd, target.existing->st_mode & 07777) != 0) {
      error = errno;
    }
  }
  // A network file system may report a failed write only on closing.
  if (close(scratch.fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && rename(scratch.path.c_str(), target.path.c_str()) != 0) {
    error = errno;
  }
  if (error == 0) {
    return {};
  }
  unlink(scratch.path.c_str());
  return failure(path, error);
}

}  // namespace handdraw
