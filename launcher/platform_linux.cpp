/*
 * Carries out the launcher's file, digest, random and program-starting operations with POSIX,
 * Linux and OpenSSL calls. The errno of a failing call is turned into the user's text, or saved,
 * before another call can overwrite it. Reads, writes, random draws and waits that a signal
 * interrupts are repeated, and partial transfers go on where they stopped. A new file passes
 * through createNew, write, close and renameReplacing, with OpenFile carrying its descriptor and
 * path. openInBrowser and the dialog of showError both start their program through run.
 */
#include "platform_linux.hpp"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "failure_text.hpp"
#include "main_windows.hpp"

// Handed to the programs that run starts, so they see the launcher's own variables, the display's
// among them.
extern char** environ;

namespace launcher {

namespace {

// No final full stop: systemFailure appends " : ", the reason and the stop.
constexpr std::string_view kOpenFailure = "Le système n’a pas pu ouvrir le fichier dans le navigateur par défaut (xdg-open)";

// xdg-open's documented exit statuses, from 1 on.
constexpr std::string_view kXdgOpenStatuses[] = {
    "sa ligne de commande est incorrecte",
    "le fichier n’existe pas",
    "un outil dont il a besoin est introuvable",
    "l’ouverture a échoué",
};

// The default argument is evaluated at each call, so a caller that omits the code must call this
// directly after the failing system call. Others save errno first and pass it.
Failure errnoFailure(FileOperation operation, std::string_view path, int code = errno) {
  return fileFailure(operation, path, std::strerror(code));
}

// The user learns why no browser opened, not only that it did not.
std::string xdgOpenReason(LinuxPlatform::Ending ending) {
  using Kind = LinuxPlatform::Ending::Kind;
  if (ending.kind == Kind::Failed) return std::strerror(ending.code);
  if (ending.kind == Kind::Signalled) return "arrêté par le signal « " + std::string(::strsignal(ending.code)) + " »";
  const std::string code = "code " + std::to_string(ending.code);
  // Statuses count from 1 and the table from 0: 3 picks entry 2 and gives "un outil dont il a
  // besoin est introuvable (code 3)". A status outside the table, such as 127, gives "terminé avec
  // le code 127".
  if (ending.code < 1 || ending.code > static_cast<int>(std::size(kXdgOpenStatuses))) return "terminé avec le " + code;
  return std::string(kXdgOpenStatuses[ending.code - 1]) + " (" + code + ")";
}

// A variable set to nothing counts as unset.
bool filled(const char* variable) { return variable != nullptr && *variable != '\0'; }

bool displayAvailable() { return filled(std::getenv("DISPLAY")) || filled(std::getenv("WAYLAND_DISPLAY")); }

// Gathers the content piece by piece until the limit or the end of the file. With a limit of
// 70000, the first read asks for 65536 bytes and, if it gets them all, the second for 4464. A read
// may yield less than asked, so only a count of zero means the end.
ReadResult readOpened(int fd, const std::string& path, std::size_t limit) {
  ReadResult result{ReadResult::Status::Read, {}, {}};
  char buffer[65536];
  while (result.bytes.size() < limit) {
    const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, limit - result.bytes.size()));
    if (count == 0) break;
    if (count > 0) {
      result.bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (errno != EINTR) {
      // The bytes read so far are dropped, so a caller cannot take part of a file for the whole.
      return {ReadResult::Status::Failed, {}, errnoFailure(FileOperation::Read, path)};
    }
  }
  return result;
}

// Only a regular file is read: a FIFO or a device may block or never end.
ReadResult readRegular(int fd, const std::string& path, std::size_t limit) {
  struct stat info;
  // Asks about the open descriptor, not the path, so the file checked is the very one that is
  // read, even if the name is given to another file meanwhile.
  if (::fstat(fd, &info) != 0) return {ReadResult::Status::Failed, {}, errnoFailure(FileOperation::Read, path)};
  if (!S_ISREG(info.st_mode)) return {ReadResult::Status::Failed, {}, notAFileFailure(path)};
  return readOpened(fd, path, limit);
}

}  // namespace

bool LinuxPlatform::pathFits(std::string_view path) const {
  // PATH_MAX counts the terminating zero, NAME_MAX does not; both count bytes.
  if (path.size() >= PATH_MAX) return false;
  // Measures each level between slashes. For "/a/b" the levels are the empty one before the first
  // slash, then "a" and "b"; find yields npos after the last slash, which min turns into the
  // path's length, and the next start lies past the end and stops the loop.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end - start > NAME_MAX) return false;
    start = end + 1;
  }
  return true;
}

Result<std::string> LinuxPlatform::configFolder() {
  // A relative XDG_CONFIG_HOME is invalid by definition and is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (filled(config) && config[0] == '/') return std::string(config);
  const char* home = std::getenv("HOME");
  if (!filled(home)) return Failure{"$HOME n’est pas défini."};
  // The default that the XDG base directory convention gives when its variable is not usable.
  return std::string(home) + "/.config";
}

bool LinuxPlatform::isFolder(const std::string& path) {
  struct stat info;
  // stat follows symbolic links, so a link to a folder counts as a folder, and makeFolders can go
  // on beneath it.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Outcome LinuxPlatform::makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return std::nullopt;
  // Saved first, because the stat inside isFolder can change errno.
  const int code = errno;
  // Something that exists under this name is fine only if it is a folder: a file here
  // is what stops the creation, so this level is the one to name.
  if (code == EEXIST && isFolder(path)) return std::nullopt;
  return errnoFailure(FileOperation::CreateFolder, path, code);
}

ReadResult LinuxPlatform::readFile(const std::string& path, std::size_t limit) {
  // Opening a FIFO would otherwise wait for a writer; regular files ignore the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    // Only a name that does not exist counts as missing, which lets prepare install the page. A
    // file that is there but cannot be opened, for lack of rights for instance, must stop the
    // installation instead.
    const auto status = code == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed;
    return {status, {}, errnoFailure(FileOperation::Read, path, code)};
  }
  // A read failure already holds its text when this returns, so the close below cannot disturb the
  // reason.
  ReadResult result = readRegular(fd, path, limit);
  ::close(fd);
  return result;
}

Result<std::string> LinuxPlatform::sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // EVP_Digest returns 1 on success and sets size to the digest's real length, 32 for SHA-256; the
  // buffer has room for OpenSSL's longest digest.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    char reason[256];
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    return systemFailure("Impossible de calculer l’empreinte SHA-256", reason);
  }
  return std::string(reinterpret_cast<const char*>(digest), size);
}

Result<std::string> LinuxPlatform::randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t done = 0; done < count;) {
    // getrandom may give fewer bytes than asked, so each call fills only what remains after those
    // already drawn.
    const ssize_t got = ::getrandom(bytes.data() + done, count - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (errno != EINTR) {
      return systemFailure("Impossible d’obtenir des octets aléatoires", std::strerror(errno));
    }
  }
  return bytes;
}

CreateResult LinuxPlatform::createNew(const std::string& path) {
  // O_EXCL makes the check and the creation one step: a name already taken, even by a symbolic
  // link, gives EEXIST and is left alone. Mode 0600 keeps the file to its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // From here the caller owns the descriptor and must pass the OpenFile to close.
  if (fd >= 0) return {CreateResult::Status::Created, {fd, path}, {}};
  const int code = errno;
  const auto status = code == EEXIST ? CreateResult::Status::Exists : CreateResult::Status::Failed;
  // A name clash carries a failure text too: createTemporary shows the last one when all its draws
  // have clashed.
  return {status, {}, errnoFailure(FileOperation::Create, path, code)};
}

Outcome LinuxPlatform::write(const OpenFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(file.handle), bytes.data(), bytes.size());
    if (written >= 0) {
      // The kernel may accept only part of the bytes; the view shrinks to the rest.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno != EINTR) {
      return errnoFailure(FileOperation::Write, file.path);
    }
  }
  return std::nullopt;
}

Outcome LinuxPlatform::close(const OpenFile& file) {
  // Not tried again on failure, since Linux releases the descriptor even then and its number may
  // already belong to another file. The error still matters: some file systems report a failed
  // write only here.
  if (::close(static_cast<int>(file.handle)) == 0) return std::nullopt;
  return errnoFailure(FileOperation::Close, file.path);
}

void LinuxPlatform::remove(const std::string& path) { ::unlink(path.c_str()); }

Outcome LinuxPlatform::renameReplacing(const std::string& from, const std::string& to) {
  // Replaces an existing target in one step, so the page's name leads to either the old content or
  // the complete new one. Both names must lie on the same file system, as they do when install
  // makes the temporary file beside the page.
  if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  return renameFailure(from, to, std::strerror(errno));
}

Outcome LinuxPlatform::openInBrowser(const std::string& path) {
  const Ending ending = run({"xdg-open", path});
  if (ending.kind == Ending::Kind::Exited && ending.code == 0) return std::nullopt;
  return systemFailure(kOpenFailure, xdgOpenReason(ending));
}

void LinuxPlatform::showError(const std::string& text) {
  // Printed before the dialog is tried, so the text is not lost when zenity is absent; what run
  // returns for it is ignored.
  std::fprintf(stderr, "%s\n", text.c_str());
  if (displayAvailable())
    run({"zenity", "--error", "--no-markup", "--title=" + std::string(kTitle), "--text=" + text});
}

LinuxPlatform::Ending LinuxPlatform::run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, which must stay unchanged until the program
  // has started. The cast only suits the parameter type; posix_spawnp does not write to them.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child;
  // posix_spawnp yields its error code instead of setting errno.
  if (const int code = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ))
    return {Ending::Kind::Failed, code};
  int status;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {Ending::Kind::Failed, errno};
  }
  // Without further options waitpid reports only children that have ended, so one not stopped by a
  // signal has exited and has an exit status.
  if (WIFSIGNALED(status)) return {Ending::Kind::Signalled, WTERMSIG(status)};
  return {Ending::Kind::Exited, WEXITSTATUS(status)};
}

}  // namespace launcher
