#pragma once
// The launcher: installs the application page in the user's configuration folder
// and opens it in the default browser.
#include <string>
#include <string_view>

#include "outcome.hpp"
#include "platform.hpp"

namespace launcher {

inline constexpr std::string_view kMakerFolder = "Varnok24";
inline constexpr std::string_view kProductFolder = "Varnok Compta";
inline constexpr std::string_view kVersionFolder = "2.2";
inline constexpr std::string_view kPageName = "Varnok-Compta.html";
inline constexpr std::string_view kTitle = "Varnok Compta 2.2";

// What one release installs: its page, and the SHA-256 (64 lowercase hexadecimal
// characters) of the page that the preceding release installed, which may be replaced.
struct Release {
  std::string_view page;
  std::string_view earlierDigest;
};

// The release built into this program.
const Release& embeddedRelease();

// Installs the page unless an identical one is there; yields the page path.
Result<std::string> prepare(Platform& platform, const Release& release = embeddedRelease());

// One start: prepare, then open the page, or show why not.
void main(Platform& platform, const Release& release = embeddedRelease());

}  // namespace launcher
