#include "core/remote/private_runtime_folder.h"
#include "core/remote/ssh_transport.h"

#include "tests/support/temporary_folder.h"
#include "tests/support/test_env.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PrivateRuntimeFolder, OnlyAFolderOfTheUsersOwnThatOthersCannotEnterIsPrivate) {
    TemporaryFolder base("private");
    const std::string own = base.Path() + "/own";
    const std::string open = base.Path() + "/open";
    const std::string link = base.Path() + "/link";
    const std::string file = base.Path() + "/file";
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(own.c_str(), link.c_str()), 0);
    ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
    const struct {
        const std::string& path;
        bool isPrivate;
    } cases[] = {{own, true}, {open, false}, {link, false}, {file, false}, {base.Path() + "/missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(IsPrivateFolder(c.path, error), c.isPrivate);
        EXPECT_EQ(error.empty(), c.isPrivate) << error;
    }

    // A transport given a folder that others may enter starts no ssh.
    SshSettings settings;
    settings.runtimeFolder = open;
    SshTransport transport(settings, nullptr);
    const SshChannelOpen channel = transport.OpenChannel({"", "127.0.0.1", 1, "/", false});
    EXPECT_FALSE(channel.channel);
    EXPECT_NE(channel.error.find(open), std::string::npos) << channel.error;
}

// The folder is made once per process, so this is the only test that asks for it.
TEST(PrivateRuntimeFolder, IsMadeUnderTheRuntimeFolderForTheUserAlone) {
    TemporaryFolder runtime("xdg-runtime");
    ScopedEnv variable("XDG_RUNTIME_DIR", runtime.Path().c_str());
    std::string error;
    const std::string folder = PrivateRuntimeFolder(error);
    EXPECT_EQ(folder, runtime.Path() + "/quendril") << error;
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

} // namespace
