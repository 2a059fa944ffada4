#pragma once
// One wording for every failed system call, whatever the platform: what was
// attempted, with the paths involved, then the system's own reason.
#include <string_view>

#include "outcome.hpp"

namespace launcher {

enum class FileOperation { CreateFolder, Read, Create, Write, Close };

// "{attempt} : {reason}." The reason's own trailing full stop and line end are dropped.
Failure systemFailure(std::string_view attempt, std::string_view reason);

Failure fileFailure(FileOperation operation, std::string_view path, std::string_view reason);
Failure renameFailure(std::string_view from, std::string_view to, std::string_view reason);
// The path names something that is not a regular file, such as a FIFO or a device.
Failure notAFileFailure(std::string_view path);
// The path is longer than the system takes.
Failure pathTooLongFailure(std::string_view path);

}  // namespace launcher
