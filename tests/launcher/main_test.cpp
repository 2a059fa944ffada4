// One start of the launcher: the page is opened, or exactly one failure is shown.
#include <optional>

#include "support.hpp"

namespace launcher::testing {
namespace {

using Main = Installation;

// Drives main with a RecordingPlatform, whose lists opened and shown hold the paths it was asked
// to open and the texts it was asked to show. Comparing a list with a one-element vector catches a
// repeated call as well as a missing one. The tests cover success, a failure before opening and a
// failure while opening.
TEST_F(Main, OpensThePageWhenItIsInPlace) {
  for (const std::optional<std::string>& installed : {std::optional<std::string>(), std::optional(pageBytes),
                                                      std::optional(earlierPage)}) {
    SCOPED_TRACE(installed.value_or("no page yet"));
    fs::remove_all(folder);
    if (installed) {
      fs::create_directories(folder);
      writeBytes(page, *installed);
    }
    RecordingPlatform platform;
    main(platform, release);
    EXPECT_EQ(platform.opened, std::vector<std::string>{utf8(page)});
    EXPECT_TRUE(platform.shown.empty());
    EXPECT_EQ(readBytes(page), pageBytes);
  }
}

TEST_F(Main, ShowsTheFailureOfPrepareOnceAndOpensNothing) {
  fs::create_directories(folder);
  writeBytes(page, "edited by the user");
  RecordingPlatform platform;
  main(platform, release);
  EXPECT_TRUE(platform.opened.empty());
  EXPECT_EQ(platform.shown, std::vector<std::string>{modifiedMessage(folder)});

  clearConfigFolder();
  // A fresh recorder keeps the first failure's text out of this comparison.
  RecordingPlatform unconfigured;
  main(unconfigured, release);
  EXPECT_TRUE(unconfigured.opened.empty());
  EXPECT_EQ(unconfigured.shown, std::vector<std::string>{kNoConfigFolder});
}

TEST_F(Main, ShowsTheFailureToOpenOnce) {
  RecordingPlatform platform;
  platform.openFailure = Failure{"no browser"};
  main(platform, release);
  // The attempt is recorded even though it fails, so this also rules out a retry.
  EXPECT_EQ(platform.opened, std::vector<std::string>{utf8(page)});
  EXPECT_EQ(platform.shown, std::vector<std::string>{"no browser"});
}

}  // namespace
}  // namespace launcher::testing
