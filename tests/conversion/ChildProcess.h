// Work done in a child process of fork, so that what the child changes in
// itself (its user, its mount namespace) ends with it: the child first
// enters that state, then does the work, and the text the work gives comes
// back through a pipe. POSIX systems that can fork only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What work returned in the child; nothing when enter returned false; an
// error text when the child could not be made, work threw, or the child
// ended otherwise.
std::optional<std::string> InChildProcess(const std::function<bool()>& enter, const std::function<std::string()>& work);

// Writes the whole text to the descriptor, in as many writes as it takes.
bool WriteWhole(int fd, const std::string& text);

// The pieces of a text between its NULs: "a\0b\0" gives "a", "b" and "".
std::vector<std::string> NulSeparatedFields(const std::string& text);
