#pragma once
#include <string>
#include <string_view>

#include "outcome.hpp"
#include "platform.hpp"

namespace launcher {

std::string join(const Platform& platform, std::string_view folder, std::string_view name);

// Creates the folder and every missing parent, owner only.
Outcome makeFolders(Platform& platform, const std::string& path);

}  // namespace launcher
