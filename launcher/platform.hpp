#pragma once
// The operating-system services the launcher needs. All texts and paths are UTF-8;
// each platform converts them at its own system calls.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace launcher {

// A file opened for writing; the path is kept to name the file in failure texts.
struct OpenFile {
  std::intptr_t handle = -1;
  std::string path;
};

struct ReadResult {
  enum class Status { Read, Missing, Failed };
  Status status;
  std::string bytes;
  Failure failure;
};

struct CreateResult {
  enum class Status { Created, Exists, Failed };
  Status status;
  OpenFile file;
  Failure failure;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Characters that separate path levels; the first one is used to join paths.
  virtual std::string_view separators() const = 0;
  // Whether the system takes the path: its whole length and, where the system limits
  // it, each level's.
  virtual bool pathFits(std::string_view path) const = 0;
  virtual Result<std::string> configFolder() = 0;
  virtual bool isFolder(const std::string& path) = 0;
  // Creates one folder, owner only; a folder that already exists is fine, a file of
  // that name is a failure that names this path.
  virtual Outcome makeFolder(const std::string& path) = 0;
  // Reads at most `limit` bytes of a regular file; anything else at the path (a folder,
  // a FIFO, a device) is a failure, found without waiting on it.
  virtual ReadResult readFile(const std::string& path, std::size_t limit) = 0;
  // The 32 raw bytes of the digest.
  virtual Result<std::string> sha256(std::string_view bytes) = 0;
  virtual Result<std::string> randomBytes(std::size_t count) = 0;
  // Creates the file only if no file of that name exists.
  virtual CreateResult createNew(const std::string& path) = 0;
  virtual Outcome write(const OpenFile& file, std::string_view bytes) = 0;
  virtual Outcome close(const OpenFile& file) = 0;
  // Callers never learn whether the removal worked.
  virtual void remove(const std::string& path) = 0;
  virtual Outcome renameReplacing(const std::string& from, const std::string& to) = 0;
  virtual Outcome openInBrowser(const std::string& path) = 0;
  // Shows the failure to the user and returns once it was acknowledged.
  virtual void showError(const std::string& text) = 0;
};

}  // namespace launcher
