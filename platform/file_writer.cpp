#include "platform/file_writer.hpp"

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

// Why a file could not be written: the reasons users meet here in the
// program's words, any other in the system's.
std::string reason(int error, const Words& words) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return words("磁盘已满");
    case EACCES:
    case EPERM:
      return words("没有写入这里的权限");
    case EROFS:
      return words("这个文件系统是只读的");
    case ENOENT:
    case ENOTDIR:
      return words("文件夹不存在");
    case EPIPE:
      return words("读取的一方关闭了管道");
    default:
      return std::strerror(error);
  }
}

std::string failure(const std::string& path, const std::string& why, const Words& words) {
  return words("无法写入 %1：%2", {path, why});
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What a path that is not a regular file is, in words.
std::string kindOf(mode_t mode, const Words& words) {
  if (S_ISDIR(mode)) {
    return words("这是一个文件夹，不是普通文件");
  }
  if (S_ISFIFO(mode)) {
    return words("这是一个命名管道（FIFO），不是普通文件");
  }
  if (S_ISCHR(mode)) {
    return words("这是一个字符设备，不是普通文件");
  }
  if (S_ISBLK(mode)) {
    return words("这是一个块设备，不是普通文件");
  }
  if (S_ISSOCK(mode)) {
    return words("这是一个套接字，不是普通文件");
  }
  return words("这不是普通文件");
}

// Where writing a path lands: the path itself, or the end of its chain of
// symbolic links, and what is there now, if anything.
struct Target {
  std::string path;
  std::optional<struct stat> existing;
  std::string problem;
};

Target resolve(const std::string& asked, const Words& words) {
  Target target{.path = asked, .existing = std::nullopt, .problem = {}};
  if (asked.empty()) {
    target.problem = words("没有给文件名");
    return target;
  }
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(target.path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        target.problem = failure(asked, reason(errno, words), words);
      }
      // Nothing there yet (a dangling link's target included): the file
      // is made at the end of the chain.
      return target;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) {
        target.problem = failure(asked, kindOf(st.st_mode, words), words);
      } else if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        // Made read-only by its owner, or another's: replacing it would
        // undo what its permissions say, as a shell's > would not.
        target.problem = failure(asked,
                                 errno == EACCES || errno == EPERM ? words("没有写入这个文件的权限")
                                                                   : reason(errno, words),
                                 words);
      }
      target.existing = st;
      return target;
    }
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      target.problem = failure(asked, reason(length < 0 ? errno : ENAMETOOLONG, words), words);
      return target;
    }
    const std::string to(link.data(), static_cast<std::size_t>(length));
    target.path = to.starts_with('/') ? to : folderOf(target.path) + "/" + to;
  }
  target.problem = failure(asked, reason(ELOOP, words), words);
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

// Why standard output is no place for the bytes, if it is not.
std::string problemWithStandardOutput(const Words& words) {
  // Closed, the number is free for the next file the process opens, and
  // the bytes would land there.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
    return failure(words("标准输出"), words("它已经关闭"), words);
  }
  if (isatty(STDOUT_FILENO) != 0) {
    return words("动画不会写到终端上：请给一个文件名，或者把它送进管道");
  }
  return {};
}

// How a path is written: through a new file beside its target that takes
// the target's name once whole, or, where that would lose what the user
// has, into the target itself; or why the path must not be written.
struct Plan {
  Target target;
  Scratch scratch;  // for a write beside, else none (fd -1)
  bool inPlace = false;
  std::string problem;
};

Plan plan(const std::string& path, const Words& words) {
  Plan plan{.target = resolve(path, words), .scratch = {}, .inPlace = false, .problem = {}};
  if (!plan.target.problem.empty()) {
    plan.problem = plan.target.problem;
    return plan;
  }
  const std::optional<struct stat>& existing = plan.target.existing;
  // A file with several names (hard links) would keep the old contents
  // under every name but the one replaced.
  if (existing && existing->st_nlink > 1) {
    plan.inPlace = true;
    return plan;
  }
  plan.scratch = makeScratch(folderOf(plan.target.path));
  if (plan.scratch.fd >= 0) {
    return plan;
  }
  // A file the user may write, in a folder they may not: a shell's > would
  // write it, and so does the program.
  if (existing && (errno == EACCES || errno == EPERM)) {
    plan.inPlace = true;
    return plan;
  }
  plan.problem = failure(path, reason(errno, words), words);
  return plan;
}

// Writes `bytes` over the file at `target`, which stays the same file (its
// names, owner and permissions kept). The room the new contents need is
// taken before anything is overwritten, so a full disk leaves the old file
// as it was; the bytes are whole in memory by now. Returns an errno, or 0.
int writeInPlace(const Target& target, std::string_view bytes) {
  const int fd = open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  const auto size = static_cast<off_t>(bytes.size());
  const off_t old = target.existing->st_size;
  int error = size > old ? posix_fallocate(fd, old, size - old) : 0;
  if (error == 0) {
    for (off_t at = 0; at < size;) {
      const ssize_t written =
          pwrite(fd, bytes.data() + at, bytes.size() - static_cast<std::size_t>(at), at);
      if (written < 0 && errno != EINTR) {
        error = errno;
        break;
      }
      at += written < 0 ? 0 : written;
    }
  }
  if (error == 0 && (ftruncate(fd, size) != 0 || fsync(fd) != 0)) {
    error = errno;
  }
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
  return error;
}

}  // namespace

std::string FileWriter::problemWith(const std::string& path, const Words& words) {
  if (path == kStandardOutput) {
    return problemWithStandardOutput(words);
  }
  const Plan probe = plan(path, words);
  if (probe.scratch.fd >= 0) {
    close(probe.scratch.fd);
    unlink(probe.scratch.path.c_str());
  }
  return probe.problem;
}

std::string FileWriter::write(const std::string& path, std::string_view bytes, const Words& words) {
  if (path == kStandardOutput) {
    if (std::string problem = problemWithStandardOutput(words); !problem.empty()) {
      return problem;
    }
    return writeAll(STDOUT_FILENO, bytes) ? std::string()
                                          : failure(words("标准输出"), reason(errno, words), words);
  }
  const Plan how = plan(path, words);
  if (!how.problem.empty()) {
    return how.problem;
  }
  const Target& target = how.target;
  if (how.inPlace) {
    const int error = writeInPlace(target, bytes);
    return error == 0 ? std::string() : failure(path, reason(error, words), words);
  }
  const Scratch& scratch = how.scratch;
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
  return failure(path, reason(error, words), words);
}

}  // namespace handdraw
