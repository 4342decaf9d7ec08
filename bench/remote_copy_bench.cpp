// Times copies to and from a folder on an SSH server through the real engine, against `ssh host cat` over
// the same link: a real sshd on 127.0.0.1 (started and stopped here, with keys of its own), one large file
// each way, and many small files to the server. Every time includes making the connection.
//
// Usage: quendril-remote-copy-bench [LARGE_MIB [SMALL_FILES [SMALL_BYTES]]]

#include "core/fileops/file_command_session.h"
#include "core/fileops/file_operation_service.h"
#include "core/fileops/remote_link.h"
#include "core/remote/ssh_transport.h"
#include "tests/support/ssh_test_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

class QuietPrompts : public FileOperationPrompts {
public:
    bool Progress(const FileOperationProgress&) override { return true; }
    ConfirmAnswer ConfirmReplace(const std::string&, const FileStamp&, const FileStamp&) override {
        return ConfirmAnswer::YesToAll;
    }
    ConfirmAnswer ConfirmNewFolder(const std::string&) override { return ConfirmAnswer::YesToAll; }
    bool ConfirmDelete(std::size_t, bool) override { return true; }
    ConfirmAnswer ConfirmPermanent(const std::string&, bool) override { return ConfirmAnswer::No; }
    ConfirmAnswer ConfirmWithoutFlush(const std::string&) override { return ConfirmAnswer::No; }
    void ReportNewerDestination(const std::string& destination, const FileStamp&, const FileStamp&) override {
        std::fprintf(stderr, "newer, kept: %s\n", destination.c_str());
    }
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, int) override {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return ErrorAnswer::Cancel;
    }
    void ReportLostAttributes(const std::vector<std::string>&, LostOn) override {}
};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One request of the engine with a transport of its own, so that its time includes the login.
FileOperationResult RunWithTransport(const SshSettings& settings, const FileOperationRequest& request) {
    SshTransport transport(settings, nullptr);
    FileCommandSession session;
    session.SetRemoteConnector(SshRemoteConnector(transport));
    QuietPrompts prompts;
    FileOperationResult result = RunFileOperation(request, prompts, &session);
    transport.Shutdown();
    return result;
}

void Report(const char* what, double seconds, double mib) {
    if (mib > 0)
        std::printf("%-44s %8.3f s  %8.1f MiB/s\n", what, seconds, mib / seconds);
    else
        std::printf("%-44s %8.3f s\n", what, seconds);
}

} // namespace

int main(int argc, char** argv) {
    const long largeMib = argc > 1 ? std::atol(argv[1]) : 512;
    const long smallFiles = argc > 2 ? std::atol(argv[2]) : 2000;
    const long smallBytes = argc > 3 ? std::atol(argv[3]) : 4096;
    SshTestServer server;
    std::string error;
    if (!server.Start("", error)) {
        std::fprintf(stderr, "sshd: %s\n", error.c_str());
        return 1;
    }
    server.TrustHostKey();
    TemporaryFolder runtime("run");
    TemporaryFolder local("local");
    TemporaryFolder remote("remote");
    const SshSettings settings = server.ClientSettings(runtime.Path(), "");
    const std::string text =
        "sftp://" + server.User() + "@127.0.0.1:" + std::to_string(server.Port()) + remote.Path();
    const std::string ssh = "ssh -F " + server.ClientConfig() + " -p " + std::to_string(server.Port()) + " " +
                            server.User() + "@127.0.0.1 ";

    const std::string large = local.Path() + "/large";
    {
        std::mt19937_64 random(1);
        std::ofstream out(large, std::ios::binary);
        std::vector<std::uint64_t> block(1u << 17);
        for (long i = 0; i < largeMib; ++i) {
            for (std::uint64_t& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(1u << 20));
        }
    }
    const auto mib = static_cast<double>(largeMib);

    Report("ssh host 'cat > file' < large",
           Seconds([&] { std::system((ssh + "'cat > " + remote.Path() + "/by-cat' < " + large).c_str()); }),
           mib);
    Report("ssh host cat large > file", Seconds([&] {
               std::system((ssh + "cat " + remote.Path() + "/by-cat > " + local.Path() + "/by-cat").c_str());
           }),
           mib);

    // The same, each copy made durable as the engine makes its copies.
    Report("ssh host 'dd conv=fsync of=file' < large", Seconds([&] {
               std::system(
                   (ssh + "'dd bs=1M conv=fsync status=none of=" + remote.Path() + "/by-dd' < " + large)
                       .c_str());
           }),
           mib);
    Report("ssh host cat large | dd conv=fsync of=file", Seconds([&] {
               std::system((ssh + "cat " + remote.Path() +
                            "/by-dd | dd bs=1M conv=fsync status=none of=" + local.Path() + "/by-dd")
                               .c_str());
           }),
           mib);

    FileOperationRequest to{.operation = FO_COPY,
                            .items = {{large, text + "/large"}},
                            .destinationFolder = text,
                            .flags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO,
                            .comparedFolder = text,
                            .sourceComparedFolder = local.Path()};
    Report("engine: large file to the server", Seconds([&] {
               if (RunWithTransport(settings, to).done != 1)
                   std::fprintf(stderr, "the copy to the server failed\n");
           }),
           mib);
    std::filesystem::create_directories(local.Path() + "/back");
    FileOperationRequest from{.operation = FO_COPY,
                              .items = {{text + "/large", local.Path() + "/back/large"}},
                              .destinationFolder = local.Path() + "/back",
                              .flags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO,
                              .comparedFolder = local.Path() + "/back",
                              .sourceComparedFolder = text};
    Report("engine: large file from the server", Seconds([&] {
               if (RunWithTransport(settings, from).done != 1)
                   std::fprintf(stderr, "the copy from the server failed\n");
           }),
           mib);

    const std::string smallFolder = local.Path() + "/small";
    std::filesystem::create_directories(smallFolder);
    FileOperationRequest many{.operation = FO_COPY,
                              .items = {},
                              .destinationFolder = text + "/small",
                              .flags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO,
                              .comparedFolder = text,
                              .sourceComparedFolder = local.Path()};
    const std::string content(static_cast<std::size_t>(smallBytes), 's');
    for (long i = 0; i < smallFiles; ++i) {
        const std::string name = "/f" + std::to_string(i);
        std::ofstream(smallFolder + name, std::ios::binary) << content;
        many.items.push_back({smallFolder + name, text + "/small" + name});
    }
    std::uint64_t done = 0;
    const double smallSeconds = Seconds([&] { done = RunWithTransport(settings, many).done; });
    const std::string label = "engine: " + std::to_string(smallFiles) + " files of " +
                              std::to_string(smallBytes) + " bytes to the server";
    Report(label.c_str(), smallSeconds, 0);
    if (done != static_cast<std::uint64_t>(smallFiles))
        std::fprintf(stderr, "only %llu of the small files were copied\n",
                     static_cast<unsigned long long>(done));

    FileOperationRequest manyBack{.operation = FO_COPY,
                                  .items = {},
                                  .destinationFolder = local.Path() + "/back",
                                  .flags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO,
                                  .comparedFolder = local.Path() + "/back",
                                  .sourceComparedFolder = text};
    for (const FileOperationItem& item : many.items)
        manyBack.items.push_back(
            {item.destination, local.Path() + "/back" + item.destination.substr(text.size())});
    const double backSeconds = Seconds([&] { done = RunWithTransport(settings, manyBack).done; });
    const std::string backLabel = "engine: " + std::to_string(smallFiles) + " files of " +
                                  std::to_string(smallBytes) + " bytes from the server";
    Report(backLabel.c_str(), backSeconds, 0);
    if (done != static_cast<std::uint64_t>(smallFiles))
        std::fprintf(stderr, "only %llu of the small files came back\n",
                     static_cast<unsigned long long>(done));
    server.Stop();
    return 0;
}
