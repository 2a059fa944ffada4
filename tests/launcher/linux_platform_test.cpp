// What only the Linux platform does: where the configuration folder is, what it does
// with FIFOs and devices at the page path, the system's reasons in its failures, and
// the programs it starts to open the page and to show a failure.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>

#include "support.hpp"

namespace launcher::testing {
namespace {

// Sets an environment variable, or removes it, until the end of the scope.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    set(value);
  }
  ~Variable() { set(old_ ? old_->c_str() : nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  void set(const char* value) { value ? ::setenv(name_, value, 1) : ::unsetenv(name_); }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LinuxConfigFolder, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    Result<std::string> expected;
  };
  const Case cases[] = {
      {"/srv/réglages", "/home/u", "/srv/réglages"s},
      {nullptr, "/home/u", "/home/u/.config"s},
      {"", "/home/u", "/home/u/.config"s},
      {"relative/config", "/home/u", "/home/u/.config"s},
      {"", "", Failure{kNoConfigFolder}},
      {nullptr, nullptr, Failure{kNoConfigFolder}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    Variable xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    const Result<std::string> folder = LinuxPlatform().configFolder();
    ASSERT_EQ(folder.ok(), c.expected.ok());
    EXPECT_EQ(folder.ok() ? folder.value() : folder.failure().text,
              c.expected.ok() ? c.expected.value() : c.expected.failure().text);
  }
}

// The words the system gives for an error code, as the launcher's texts end with them.
std::string because(int code) { return " : "s + std::strerror(code) + "."; }

std::string quoted(const fs::path& path) { return "\u00ab " + utf8(path) + " \u00bb"; }

// Each failed system call names what was attempted and the paths, then the system's own
// reason for it.
TEST(LinuxFailures, NameTheAttemptThePathsAndTheSystemsReason) {
  TempFolder temp;
  const fs::path file = temp.path() / "fichier \u00e9", loop = temp.path() / "boucle",
                 full = temp.path() / "plein";
  writeBytes(file, "x");
  fs::create_symlink(loop.filename(), loop);
  fs::create_directories(full / "dedans");
  const int device = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(device, 0);
  LinuxPlatform platform;
  struct Case {
    const char* what;
    std::function<Outcome()> attempt;
    std::string text;
  };
  const Case cases[] = {
      {"a file where the folder belongs", [&] { return platform.makeFolder(utf8(file)); },
       "Impossible de cr\u00e9er le dossier " + quoted(file) + because(EEXIST)},
      {"a folder below a file", [&] { return platform.makeFolder(utf8(file / "sous")); },
       "Impossible de cr\u00e9er le dossier " + quoted(file / "sous") + because(ENOTDIR)},
      {"a link to itself", [&]() -> Outcome { return platform.readFile(utf8(loop), 16).failure; },
       "Impossible de lire le fichier " + quoted(loop) + because(ELOOP)},
      {"a file in a missing folder",
       [&]() -> Outcome { return platform.createNew(utf8(temp.path() / "absent" / "p.tmp")).failure; },
       "Impossible de cr\u00e9er le fichier " + quoted(temp.path() / "absent" / "p.tmp") + because(ENOENT)},
      {"a full disk", [&] { return platform.write({device, "/dev/full"}, "page"); },
       "Impossible d\u2019\u00e9crire dans le fichier \u00ab /dev/full \u00bb" + because(ENOSPC)},
      {"a file already closed",
       [&] {
         ::close(device);
         return platform.close({device, "/dev/full"});
       },
       "Impossible de fermer le fichier \u00ab /dev/full \u00bb" + because(EBADF)},
      {"a file onto a folder", [&] { return platform.renameReplacing(utf8(file), utf8(full)); },
       "Impossible de renommer le fichier " + quoted(file) + " en " + quoted(full) + because(EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.attempt().value_or(Failure{"(no failure)"}).text, c.text);
  }
}

// Runs prepare in a child process that has a few seconds and a bounded address space,
// so that a launcher that blocks or reads without end fails the test instead of hanging
// it or exhausting the machine's memory. `limit` sets further limits in the child.
Result<std::string> prepareGuarded(const Release& release, const std::function<void()>& limit = {}) {
  constexpr unsigned kSeconds = 10;
  constexpr rlim_t kMemory = rlim_t{256} << 20;
  int channel[2];
  if (::pipe(channel) != 0) return Failure{"no pipe to the child"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(kSeconds);
    const rlimit memory{kMemory, kMemory};
    ::setrlimit(RLIMIT_AS, &memory);
    if (limit) limit();
    std::string report;
    // Nothing may leave the child but its report: not even an exception, which the
    // test framework would catch and then run the remaining tests a second time.
    try {
      LinuxPlatform platform;
      const Result<std::string> result = prepare(platform, release);
      report = result.ok() ? "+" + result.value() : "-" + result.failure().text;
    } catch (const std::exception& thrown) {
      report = "-prepare threw "s + thrown.what();
    }
    const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, count);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return Failure{"prepare was stopped by "s + ::strsignal(WTERMSIG(status))};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) return Failure{"prepare reported nothing"};
  if (report[0] == '+') return report.substr(1);
  return Failure{report.substr(1)};
}

using LinuxPrepare = Installation;

// What stands at the page path instead of a page file. Each is refused at once with
// nothing written, and what is there stays as it was.
TEST_F(LinuxPrepare, RefusesAFifoOrADeviceAndReadsAHugeFileOnlyAsFarAsThePage) {
  const fs::path huge = temp.path() / "huge";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string refusal;
    fs::file_type type;
  };
  const std::string notAFile = "Impossible de lire le fichier « " + utf8(page) + " » : ce n’est pas un fichier ordinaire.";
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(page.c_str(), 0600), 0); }, notAFile, fs::file_type::fifo},
      {"a link to a device without end", [&] { fs::create_symlink("/dev/zero", page); }, notAFile,
       fs::file_type::symlink},
      // Sparse: 1 GiB that costs no disk, starting with the page itself.
      {"a link to a file far bigger than the page",
       [&] {
         writeBytes(huge, pageBytes);
         fs::resize_file(huge, std::uintmax_t{1} << 30);
         fs::create_symlink(huge, page);
       },
       modifiedMessage(folder), fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make();

    const Result<std::string> result = prepareGuarded(release);
    ASSERT_FALSE(result.ok()) << result.value();
    EXPECT_EQ(result.failure().text, c.refusal);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
    EXPECT_EQ(fs::symlink_status(page).type(), c.type);
  }
  EXPECT_EQ(fs::file_size(huge), std::uintmax_t{1} << 30);
}

// What the user reads when a step of the installation fails, down to the system's reason.
TEST_F(LinuxPrepare, ShowsTheSystemsReasonWhenTheFolderOrThePageCannotBeMade) {
  struct Case {
    const char* what;
    std::function<void()> make, limit;
    std::string refusal;
    fs::path listed;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a file where the version folder belongs",
       [&] {
         fs::create_directories(folder.parent_path());
         writeBytes(folder, earlierPage);
       },
       {}, "Impossible de cr\u00e9er le dossier " + quoted(folder) + because(EEXIST), folder.parent_path(), {"2.2"}},
      // The size limit stops the copy after a few bytes, as a full disk or quota would.
      {"a page larger than the files the user may write",
       [&] {
         fs::create_directories(folder);
         writeBytes(page, earlierPage);
       },
       [] {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit size{8, 8};
         ::setrlimit(RLIMIT_FSIZE, &size);
       },
       "Impossible d\u2019\u00e9crire dans le fichier " + quoted(folder / "varnok-*.tmp") + because(EFBIG), folder,
       {"Varnok-Compta.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(config);
    fs::create_directory(config);
    c.make();

    const Result<std::string> result = prepareGuarded(release, c.limit);
    ASSERT_FALSE(result.ok()) << result.value();
    // The temporary file's name is drawn at random.
    EXPECT_EQ(std::regex_replace(result.failure().text, std::regex("varnok-[0-9a-f]{16}\\.tmp"), "varnok-*.tmp"),
              c.refusal);
    EXPECT_EQ(namesIn(c.listed), c.names);
    EXPECT_EQ(readBytes(c.listed / c.names[0]), earlierPage);
  }
}

// Each level of a path is limited too, in bytes whatever its characters.
TEST_F(LinuxPrepare, RefusesALevelTooLongForTheSystemBeforeMakingAnyFolder) {
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "as long as the system takes" : "one byte more");
    fs::remove_all(config);
    fs::create_directory(config);
    const fs::path level = config / ("é" + std::string(NAME_MAX - 2 + (fits ? 0 : 1), 'a'));
    const fs::path levelPage = level / "Varnok24" / "Varnok Compta" / "2.2" / "Varnok-Compta.html";
    setConfigFolder(level);

    LinuxPlatform platform;
    const Result<std::string> result = prepare(platform, release);
    if (fits) {
      ASSERT_TRUE(result.ok()) << result.failure().text;
      EXPECT_EQ(readBytes(levelPage), pageBytes);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.failure().text, tooLongMessage(levelPage));
      EXPECT_TRUE(namesIn(config).empty());
    }
  }
}

// Programs on a PATH of their own that record their arguments and end as told.
class Programs : public ::testing::Test {
 protected:
  // The program ends with `last`, a shell command such as "exit 4".
  void add(const std::string& name, const std::string& last) {
    writeBytes(bin / name, "#!/bin/sh\nprintf '%s\\000' \"$@\" > \"$0.arguments\"\n" + last + "\n");
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // Each run's arguments, or nothing when the program did not run.
  std::optional<std::vector<std::string>> argumentsOf(const std::string& name) {
    if (!fs::exists(bin / (name + ".arguments"))) return std::nullopt;
    std::vector<std::string> arguments;
    const std::string recorded = readBytes(bin / (name + ".arguments"));
    for (std::size_t start = 0, end; (end = recorded.find('\0', start)) != std::string::npos; start = end + 1)
      arguments.push_back(recorded.substr(start, end - start));
    return arguments;
  }

  Programs() { fs::create_directory(bin); }

  TempFolder temp;
  const fs::path bin = temp.path() / "bin";
  Variable path{"PATH", bin.c_str()};
};

// A failure says why xdg-open did not open the page: its documented exit status, the
// signal that stopped it, or the system's reason it could not be started.
TEST_F(Programs, OpenInBrowserRunsXdgOpenWithoutAShellAndNeedsItsSuccess) {
  struct Case {
    const char* last;  // none: not installed
    std::string reason;  // empty: the page opens
  };
  const Case cases[] = {
      {"exit 0", ""},
      {"exit 4", "l\u2019ouverture a \u00e9chou\u00e9 (code 4)"},
      {"exit 3", "un outil dont il a besoin est introuvable (code 3)"},
      {"exit 9", "termin\u00e9 avec le code 9"},
      {"kill -KILL $$", "arr\u00eat\u00e9 par le signal \u00ab "s + ::strsignal(SIGKILL) + " \u00bb"},
      {nullptr, std::strerror(ENOENT)},
  };
  const std::string page = utf8(temp.path() / "a b'c\"$(false);`x`.html");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last ? c.last : "not installed");
    fs::remove(bin / "xdg-open");
    fs::remove(bin / "xdg-open.arguments");
    if (c.last) add("xdg-open", c.last);
    const Outcome failed = LinuxPlatform().openInBrowser(page);
    EXPECT_EQ(failed ? failed->text : "",
              c.reason.empty() ? ""
                               : "Le syst\u00e8me n\u2019a pas pu ouvrir le fichier dans le navigateur par d\u00e9faut "
                                 "(xdg-open) : " + c.reason + ".");
    if (c.last) {
      EXPECT_EQ(argumentsOf("xdg-open"), std::vector<std::string>{page});
    }
  }
}

TEST_F(Programs, ShowErrorWritesStandardErrorAndUsesADialogWhenADisplayIsSet) {
  struct Case {
    const char* display;
    const char* wayland;
    bool zenityInstalled, dialog;
  };
  const std::string text = "Échec <b>&amp; fin\nseconde ligne.";
  for (const Case& c : {Case{":7", nullptr, true, true}, Case{nullptr, "wayland-0", true, true},
                        Case{nullptr, nullptr, true, false}, Case{"", "", true, false},
                        Case{":7", nullptr, false, false}}) {
    SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-"));
    fs::remove_all(bin);
    fs::create_directory(bin);
    if (c.zenityInstalled) add("zenity", "exit 0");
    Variable display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland);

    ::testing::internal::CaptureStderr();
    LinuxPlatform().showError(text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), text + "\n");
    if (c.dialog) {
      EXPECT_EQ(argumentsOf("zenity"), (std::vector<std::string>{"--error", "--no-markup",
                                                                 "--title=Varnok Compta 2.2", "--text=" + text}));
    } else {
      EXPECT_EQ(argumentsOf("zenity"), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace launcher::testing
