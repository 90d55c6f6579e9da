// The folder a tool writes its files into.
#pragma once

#include <string>

namespace host {

// Makes the folder `path` unless it is one already (its parent must exist, as for mkdir). False
// with a reason when it is something else or cannot be made.
bool MakeFolder(const std::string& path, std::string& error);

}  // namespace host
