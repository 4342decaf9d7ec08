// The askpass helper that ssh starts with its prompt: it asks the program that started ssh over the
// program's private socket and prints the answer for ssh, or ends with status 1 when there is none.
#include "core/remote/askpass_protocol.h"
#include "core/remote/private_runtime_folder.h"
#include "core/remote/secret_text.h"
#include "core/system/translation.h"
#include "core/system/unique_fd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int Fail(const std::string& reason) {
    std::fprintf(stderr, "quendril-askpass: %s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const char* socketPath = std::getenv(kAskpassSocketVariable);
    if (!socketPath || !*socketPath)
        return Fail(Translate("no program to ask"));
    std::string folder(socketPath);
    folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
    std::string error;
    struct stat status {};
    if (!IsPrivateFolder(folder, error) || ::lstat(socketPath, &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != ::geteuid())
        return Fail(Translate("the program's socket is not private"));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(socketPath) >= sizeof address.sun_path)
        return Fail(Translate("the socket path is too long"));
    std::strcpy(address.sun_path, socketPath);
    UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.IsOpen() ||
        ::connect(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return Fail(Translate("the program cannot be reached"));
    if (!SendMessage(connection.Get(), argc > 1 ? argv[1] : ""))
        return Fail(Translate("the program cannot be reached"));
    char given = 0;
    std::string answer;
    if (!ReadAll(connection.Get(), &given, 1) || given != 1 || !ReceiveMessage(connection.Get(), answer)) {
        SecretText::Wipe(answer);
        return 1;
    }
    answer += '\n';
    const bool written = WriteAll(STDOUT_FILENO, answer.data(), answer.size());
    SecretText::Wipe(answer);
    return written ? 0 : 1;
}
