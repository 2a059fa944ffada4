// Installing the page, against real folders.
#include <algorithm>
#include <chrono>

#include "support.hpp"

namespace launcher::testing {
namespace {

// Runs prepare on real folders, then checks both its result and what is left on disk. Tests set up
// a starting state, call run and pass the result to one of the expect helpers. Those that need to
// control one step hand prepare a subclass of NativePlatform instead: CountingRandom fixes the
// random bytes behind the temporary names, and FailingCopy makes a write, close or rename fail.
// Listing the folder afterwards shows whether a temporary file was left behind.
class Prepare : public Installation {
 protected:
  Result<std::string> run() { return prepare(platform, release); }

  void expectInstalled(const Result<std::string>& result) {
    // A failed ASSERT leaves only this helper, which keeps value() from being reached; the calling
    // test goes on. The page path is the fixture's, so a test that moves the configuration folder
    // checks its page itself.
    ASSERT_TRUE(result.ok()) << result.failure().text;
    EXPECT_EQ(result.value(), utf8(page));
    EXPECT_EQ(readBytes(page), pageBytes);
  }

  void expectFailure(const Result<std::string>& result, const std::string& text) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().text, text);
  }

  // A failed system call: the given start, which names the attempt and the path, then
  // the system's own reason and a full stop.
  void expectSystemFailure(const Result<std::string>& result, const std::string& start) {
    ASSERT_FALSE(result.ok());
    const std::string& text = result.failure().text;
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    // The 1 stands for the full stop: the start followed by "." alone is too short to pass.
    EXPECT_GT(text.size(), start.size() + 1) << "the system's reason is missing";
    EXPECT_EQ(text.back(), '.');
  }

  NativePlatform platform;
};

TEST_F(Prepare, CreatesTheThreeFoldersOwnerOnlyAndWritesThePage) {
  expectInstalled(run());
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
  // The mask keeps the nine permission bits, so a single group or other bit on a level fails the
  // comparison with owner_all.
  if (kFolderModes) {
    for (const fs::path& level : {config / "Varnok24", config / "Varnok24" / "Varnok Compta", folder})
      EXPECT_EQ(fs::status(level).permissions() & fs::perms::all, fs::perms::owner_all) << level;
  }
}

TEST_F(Prepare, CreatesAMissingConfigurationFolderWithItsParents) {
  const fs::path missing = temp.path() / "absent" / "config";
  setConfigFolder(missing);
  const Result<std::string> result = run();
  ASSERT_TRUE(result.ok()) << result.failure().text;
  EXPECT_EQ(readBytes(missing / "Varnok24" / "Varnok Compta" / "2.2" / "Varnok-Compta.html"), pageBytes);
}

TEST_F(Prepare, LeavesAnIdenticalPageUntouched) {
  fs::create_directories(folder);
  writeBytes(page, pageBytes);
  // Set 400 days back, a rewrite shows as a changed time however coarse the file system's clock
  // is.
  const fs::file_time_type old = fs::last_write_time(page) - std::chrono::hours(24 * 400);
  fs::last_write_time(page, old);

  expectInstalled(run());
  EXPECT_EQ(fs::last_write_time(page), old);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
}

TEST_F(Prepare, ReplacesTheEarlierReleasesUntouchedPage) {
  fs::create_directories(folder);
  writeBytes(page, earlierPage);
  expectInstalled(run());
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
}

TEST_F(Prepare, RefusesAPageThatIsNeitherThisReleasesNorTheEarlierOne) {
  std::string edited = pageBytes;
  edited[2] = 'D';
  // The edited page keeps its length, so size alone cannot tell it apart. The page with "\n" added
  // begins with all the right bytes, which a comparison stopping at the page's length would
  // accept.
  for (const std::string& content : {edited, pageBytes + "\n", pageBytes.substr(1), ""s, "abcd"s}) {
    SCOPED_TRACE(content);
    fs::create_directories(folder);
    writeBytes(page, content);
    expectFailure(run(), modifiedMessage(folder));
    EXPECT_EQ(readBytes(page), content);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
  }
}

TEST_F(Prepare, ShowsTheReadErrorOfAPageThatCannotBeRead) {
  const std::string readError = "Impossible de lire le fichier « " + utf8(page) + " » : ";
  fs::create_directories(page);
  {
    SCOPED_TRACE("a folder at the page path");
    const Result<std::string> result = run();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().text.rfind(readError, 0), 0u) << result.failure().text;
  }
  // Deletes only an empty folder and throws otherwise, so the path is free for a file from here
  // on.
  fs::remove(page);
  writeBytes(page, earlierPage);
  {
    SCOPED_TRACE("a page that cannot be opened");
    // Named so that it lives until run has returned; an unnamed result would be destroyed at the
    // end of this line.
    const std::shared_ptr<void> blocked = blockReading(page);
    expectSystemFailure(run(), readError);
  }
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
}

// The launcher reads no more of a file than it asks for, however the platform splits
// its reads.
TEST(ReadFile, StopsAtTheLimit) {
  TempFolder temp;
  const fs::path path = temp.path() / "page";
  std::string content(3 << 20, '\0');
  // 251 is odd and prime, so the pattern never lines up with power-of-two chunks. Byte 65536 is
  // 25, not 0, and a chunk read twice or skipped shows.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  writeBytes(path, content);
  for (std::size_t limit : {std::size_t{1}, std::size_t{65537}, std::size_t{(3 << 19) + 1}, content.size(),
                            content.size() + 1}) {
    SCOPED_TRACE(limit);
    const ReadResult read = NativePlatform().readFile(utf8(path), limit);
    ASSERT_EQ(read.status, ReadResult::Status::Read) << read.failure.text;
    ASSERT_EQ(read.bytes.size(), std::min(limit, content.size()));
    // A plain == keeps megabytes of content out of the failure message.
    EXPECT_TRUE(read.bytes == content.substr(0, read.bytes.size())) << "other bytes than the file's";
  }
}

TEST_F(Prepare, ReportsAnEmptyConfigurationVariable) {
  clearConfigFolder();
  expectFailure(run(), kNoConfigFolder);
  EXPECT_TRUE(namesIn(config).empty());
}

TEST_F(Prepare, NamesTheLevelWhereAFileStandsInsteadOfAFolder) {
  const fs::path above = temp.path() / "fichier";
  for (const fs::path& level : {above, config / "Varnok24", config / "Varnok24" / "Varnok Compta", folder}) {
    SCOPED_TRACE(utf8(level));
    fs::remove_all(above);
    fs::remove_all(config);
    fs::create_directories(level.parent_path());
    writeBytes(level, "a file where a folder belongs");
    // For the file above the configuration folder, the setting must point below that file, so that
    // creating the parents runs into it.
    setConfigFolder(level == above ? above / "config" : config);

    expectSystemFailure(run(), "Impossible de créer le dossier « " + utf8(level) + " » : ");
    EXPECT_EQ(readBytes(level), "a file where a folder belongs");
  }
}

// A folder below `base` that makes the paths of the temporary files, the longest that
// the launcher makes, `length` long. Its first level starts with characters that count
// differently in bytes, UTF-16 units and characters.
fs::path configWhoseLongestPathIs(const fs::path& base, std::size_t length) {
  // The temporary name has 27 characters and the page's 18, so the temporary path is the one that
  // reaches the limit first.
  const fs::path tail = fs::path("Varnok24") / "Varnok Compta" / "2.2" / "varnok-0000000000000000.tmp";
  fs::path config = base;
  fs::path::string_type name = fs::path(u8"é𝄞").native();
  // The base with the tail must not exceed length, or the unsigned subtraction wraps. With 202
  // missing, the first level takes 150 and a separator, leaving 51; the second takes 50 and a
  // separator. Clearing the name leaves the special characters to the first level.
  for (std::size_t missing = length - (base / tail).native().size(); missing > 0; name.clear()) {
    // A level costs its name and a separator; names stay well below any level limit,
    // and a long remainder keeps enough for one more level.
    name.resize(missing - 1 <= 200 ? missing - 1 : 150, 'a');
    config /= name;
    missing -= name.size() + 1;
  }
  return config;
}

TEST_F(Prepare, RefusesAConfigurationFolderTooLongForTheSystemBeforeMakingAnyFolder) {
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "as long as the system takes" : "one more");
    fs::remove_all(config);
    fs::create_directory(config);
    const fs::path deep = configWhoseLongestPathIs(config, kLongestPath + (fits ? 0 : 1));
    const fs::path deepPage = deep / "Varnok24" / "Varnok Compta" / "2.2" / "Varnok-Compta.html";
    setConfigFolder(deep);

    const Result<std::string> result = run();
    if (fits) {
      ASSERT_TRUE(result.ok()) << result.failure().text;
      EXPECT_EQ(readBytes(deepPage), pageBytes);
    } else {
      // The page's own path is 9 shorter than the limit test's temporary path and would fit, yet
      // it is the one the message names.
      expectFailure(result, tooLongMessage(deepPage));
      EXPECT_TRUE(namesIn(config).empty());
    }
  }
}

TEST_F(Prepare, KeepsTemporaryFilesLeftByAnEarlierRun) {
  fs::create_directories(folder);
  writeBytes(folder / "varnok-00000000ffffffff.tmp", "interrupted");
  writeBytes(folder / "varnok-.tmp", "");
  expectInstalled(run());
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{"Varnok-Compta.html", "varnok-.tmp", "varnok-00000000ffffffff.tmp"}));
  EXPECT_EQ(readBytes(folder / "varnok-00000000ffffffff.tmp"), "interrupted");
}

// Draws 00…00, then 01…01, and so on; or always the same bytes when told so.
class CountingRandom : public NativePlatform {
 public:
  explicit CountingRandom(bool repeat) : repeat_(repeat) {}
  Result<std::string> randomBytes(std::size_t count) override {
    // The counter moves only when not repeating. Eight bytes of the second draw give the name part
    // 0101010101010101.
    return std::string(count, static_cast<char>(repeat_ ? 0 : draws_++));
  }

 private:
  bool repeat_;
  int draws_ = 0;
};

TEST_F(Prepare, DrawsAnotherTemporaryNameWhenOneIsTaken) {
  fs::create_directories(folder);
  writeBytes(folder / "varnok-0000000000000000.tmp", "taken");
  CountingRandom counting(false);
  expectInstalled(prepare(counting, release));
  // The second draw's file has become the page, so only the taken name remains beside it.
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Varnok-Compta.html", "varnok-0000000000000000.tmp"}));
  EXPECT_EQ(readBytes(folder / "varnok-0000000000000000.tmp"), "taken");
}

TEST_F(Prepare, GivesUpWhenEveryTemporaryNameIsTaken) {
  fs::create_directories(folder);
  writeBytes(folder / "varnok-0000000000000000.tmp", "taken");
  // Each new draw collides again, so this test ends only if prepare limits its attempts.
  CountingRandom repeating(true);
  const Result<std::string> result = prepare(repeating, release);
  ASSERT_FALSE(result.ok());
  const std::string start = "Impossible de créer le fichier « " + utf8(folder / "varnok-0000000000000000.tmp") + " » : ";
  EXPECT_EQ(result.failure().text.rfind(start, 0), 0u) << result.failure().text;
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"varnok-0000000000000000.tmp"});
}

// Fails the chosen steps of the copy after doing the real work, so that the real
// file handling around them is what the test observes.
class FailingCopy : public NativePlatform {
 public:
  bool failWrite = false, failClose = false, failRename = false;
  int closes = 0;

  Outcome write(const OpenFile& file, std::string_view bytes) override {
    // With failWrite set no byte reaches the file, which stays open and empty for prepare to close
    // and remove.
    return failWrite ? Failure{"write failed"} : NativePlatform::write(file, bytes);
  }
  Outcome close(const OpenFile& file) override {
    ++closes;
    // The real close comes first even when a failure is reported, so no handle stays open; Windows
    // could otherwise refuse to delete the file.
    const Outcome closed = NativePlatform::close(file);
    return failClose ? Failure{"close failed"} : closed;
  }
  Outcome renameReplacing(const std::string& from, const std::string& to) override {
    return failRename ? Failure{"rename failed"} : NativePlatform::renameReplacing(from, to);
  }
};

TEST_F(Prepare, LeavesNoTemporaryFileAndTheOldPageAfterAFailedCopy) {
  struct Case {
    bool write, close, rename;
    std::string reported;
  };
  // Where write and close both fail, the first failure must be the one reported.
  for (const Case& c : {Case{true, false, false, "write failed"}, Case{false, true, false, "close failed"},
                        Case{true, true, false, "write failed"}, Case{false, false, true, "rename failed"}}) {
    SCOPED_TRACE(c.reported);
    fs::create_directories(folder);
    writeBytes(page, earlierPage);
    FailingCopy failing;
    failing.failWrite = c.write;
    failing.failClose = c.close;
    failing.failRename = c.rename;

    expectFailure(prepare(failing, release), c.reported);
    // One close in every case: a failed write must not skip it, and a failed close or rename must
    // not repeat it.
    EXPECT_EQ(failing.closes, 1);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Varnok-Compta.html"});
    EXPECT_EQ(readBytes(page), earlierPage);
  }
}

}  // namespace
}  // namespace launcher::testing
