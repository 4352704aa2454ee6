// The paths an OutputFile works with: the folder and name of a path, the
// file a chain of symbolic links ends at, and the hidden name of the
// temporary file beside it.
#pragma once

#include <cstddef>
#include <string>

namespace output {

// "dir/sub/" and "name" of "dir/sub/name"; "" and the path without a slash.
std::string DirectoryOf(const std::string& path);
std::string BaseOf(const std::string& path);

// Follows symbolic links to the path that is written (a relative link from
// its own folder); a path that does not exist yet is itself the answer. 0 or
// an errno (ELOOP past the kernel's own 40 hops).
int Resolve(const std::string& path, std::string& resolved);

// The temporary file's name beside `target` but for its random letters:
// "folder/.name." with the name cut short so that the whole fits
// `nameMaxBytes` once kRandomLetters are added.
constexpr std::size_t kRandomLetters = 6;
std::string TemporaryPrefix(const std::string& target, std::size_t nameMaxBytes);
// kRandomLetters letters and digits.
std::string RandomSuffix();

}  // namespace output
