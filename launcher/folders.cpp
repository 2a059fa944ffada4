#include "folders.hpp"

#include <vector>

namespace launcher {

std::string join(const Platform& platform, std::string_view folder, std::string_view name) {
  return std::string(folder) + platform.separators().front() + std::string(name);
}

namespace {

// Every ancestor of the path that ends at a separator, outermost first, then the path.
std::vector<std::string> levels(std::string_view separators, const std::string& path) {
  std::vector<std::string> result;
  for (std::size_t end = path.find_first_of(separators); end != std::string::npos;
       end = path.find_first_of(separators, end + 1)) {
    if (end > 0) result.push_back(path.substr(0, end));
  }
  result.push_back(path);
  return result;
}

}  // namespace

Outcome makeFolders(Platform& platform, const std::string& path) {
  const std::vector<std::string> all = levels(platform.separators(), path);
  // Creation starts below the deepest level that exists, so roots and network shares,
  // which cannot be created, are never attempted.
  std::size_t first = all.size();
  while (first > 0 && !platform.isFolder(all[first - 1])) --first;
  for (std::size_t i = first; i < all.size(); ++i) {
    if (Outcome failed = platform.makeFolder(all[i])) return failed;
  }
  return std::nullopt;
}

}  // namespace launcher
