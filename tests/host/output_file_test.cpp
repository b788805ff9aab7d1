#include "output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::tools {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// A fresh folder per test, removed afterwards.
class OutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// A file-size limit stands in for a full disk: the write that crosses it
// fails (EFBIG) the way one on a full disk fails (ENOSPC). The signal the
// limit raises is ignored, as the write's error is what is tested.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(OutputFile, WritesTheWholeContentAndLeavesNoTemporaryFile) {
    const fs::path path = dir / "site" / "index.html";
    const std::string content(100000, 'x');
    std::string error;
    ASSERT_TRUE(writeFileWhole(path, content, &error)) << error;
    EXPECT_EQ(readAll(path), content);
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

// Both ways a full disk shows: while the bytes are written (a large file)
// and only when the last buffered bytes go out as the file is closed (a file
// smaller than the stream's buffer).
TEST_F(OutputFile, AWriteCutShortFailsAndLeavesTheOldFile) {
    struct Case {
        std::string name;
        std::size_t size;
        rlim_t limit;
    };
    const Case cases[] = {
        {"large", 1000000, 64 * 1024},
        {"small", 100, 10},
    };
    for (const Case& c : cases) {
        const fs::path fresh = dir / (c.name + "-fresh.cpp");
        const fs::path existing = dir / (c.name + "-existing.cpp");
        std::ofstream(existing) << "previous";
        std::string freshError;
        std::string existingError;
        bool freshWritten = true;
        bool existingWritten = true;
        {
            FileSizeLimit full(c.limit);
            freshWritten = writeFileWhole(fresh, std::string(c.size, 'y'), &freshError);
            existingWritten = writeFileWhole(existing, std::string(c.size, 'y'), &existingError);
        }
        EXPECT_FALSE(freshWritten) << c.name;
        EXPECT_FALSE(existingWritten) << c.name;
        EXPECT_FALSE(fs::exists(fresh)) << c.name;
        EXPECT_EQ(readAll(existing), "previous") << c.name;
        EXPECT_FALSE(fs::exists(fresh.string() + ".tmp")) << c.name;
        EXPECT_FALSE(fs::exists(existing.string() + ".tmp")) << c.name;
        EXPECT_EQ(freshError.rfind("cannot write " + fresh.string(), 0), 0u) << freshError;
    }
}

TEST_F(OutputFile, AFolderThatCannotBeMadeFails) {
    std::ofstream(dir / "plain-file") << "not a folder";
    std::string error;
    EXPECT_FALSE(writeFileWhole(dir / "plain-file" / "index.html", "x", &error));
    EXPECT_EQ(error.rfind("cannot create ", 0), 0u) << error;
}

// The packer itself: with the disk full it exits with a failure and leaves
// no output to be compiled into the host; with room it packs.
TEST_F(OutputFile, ThePackerFailsWhenItsOutputCannotBeWritten) {
    const std::string command = std::string(QUORVEL_PACKER) + " --source-dir " +
                                QUORVEL_FRONTEND_DIR + " --bundle-dir " + QUORVEL_BUNDLE_DIR +
                                " --site-dir " + (dir / "site").string() + " --output " +
                                (dir / "packed.cpp").string() + " index.html count-engine.js 2>" +
                                (dir / "stderr").string();
    const int full = std::system(("trap '' XFSZ; ulimit -f 16; exec " + command).c_str());
    ASSERT_TRUE(WIFEXITED(full)) << "status " << full;
    EXPECT_EQ(WEXITSTATUS(full), 1);
    EXPECT_EQ(readAll(dir / "stderr").rfind("pack_documents: cannot write ", 0), 0u)
        << readAll(dir / "stderr");
    EXPECT_FALSE(fs::exists(dir / "packed.cpp"));
    EXPECT_FALSE(fs::exists(dir / "site" / "index.html"));

    const int roomy = std::system(("exec " + command).c_str());
    ASSERT_TRUE(WIFEXITED(roomy)) << "status " << roomy;
    EXPECT_EQ(WEXITSTATUS(roomy), 0) << readAll(dir / "stderr");
    EXPECT_NE(readAll(dir / "packed.cpp").find("\"/count-engine.js\""), std::string::npos);
}

}  // namespace
}  // namespace quorvel::tools
