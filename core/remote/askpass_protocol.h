#pragma once

#include <string>
#include <string_view>

// What the askpass helper and the program say to each other over the program's private socket: the helper
// sends ssh's prompt as one message; the program answers one byte (1 answered, 0 cancelled) and the answer
// as one message. A message is its length (4 bytes, network order) and its bytes.

// The variable that tells the helper where the program's socket is.
inline constexpr const char* kAskpassSocketVariable = "QUENDRIL_ASKPASS_SOCKET";
// The longest prompt or answer taken.
inline constexpr std::size_t kAskpassMessageLimit = 64 * 1024;

// Writes to a socket without SIGPIPE, or to any other descriptor.
bool WriteAll(int fd, const void* data, std::size_t size);
bool ReadAll(int fd, void* data, std::size_t size);
bool SendMessage(int fd, std::string_view message);
// Reads one message into message; false at the end of the stream or for one longer than the limit.
bool ReceiveMessage(int fd, std::string& message);
