// The platform's SHA-256 against the published test vectors, and its random source.
#include "hex.hpp"
#include "support.hpp"

namespace launcher::testing {
namespace {

// Calls the native platform directly, with no installation around it. Each digest goes through hex
// before it is compared with the expected text. The messages are 0, 3, 56 and 1,000,000 bytes
// long; at 56 the padding no longer fits the first 64-byte block and takes a second one.
TEST(Digest, MatchesThePublishedVectors) {
  struct Vector {
    std::string message, digest;
  };
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  NativePlatform platform;
  for (const Vector& vector : vectors) {
    SCOPED_TRACE(vector.message.substr(0, 60));
    const Result<std::string> digest = platform.sha256(vector.message);
    ASSERT_TRUE(digest.ok()) << digest.failure().text;
    EXPECT_EQ(hex(digest.value()), vector.digest);
  }
}

TEST(Digest, RandomBytesComeInTheAskedNumberAndVary) {
  NativePlatform platform;
  const Result<std::string> first = platform.randomBytes(8), second = platform.randomBytes(8);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.value().size(), 8u);
  // Two honest draws of 8 bytes coincide about once in 2^64 runs, so equality means the source
  // repeats itself.
  EXPECT_NE(first.value(), second.value());
}

}  // namespace
}  // namespace launcher::testing
