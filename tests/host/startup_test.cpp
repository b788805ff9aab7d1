#include "startup.h"

#include <gtest/gtest.h>
#include <pthread.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

class RecordingShell : public Shell {
  public:
    explicit RecordingShell(std::optional<std::string> error = std::nullopt) : error_(error) {}
    std::optional<std::string> run(const AppConfig& config) override {
        ran = true;
        title = config.windows.empty() ? "" : config.windows.front().title;
        return error_;
    }
    void showFailure(const std::string& message) override { shown.push_back(message); }
    bool ran = false;
    std::string title;
    std::vector<std::string> shown;  // failures the shell was asked to show

  private:
    std::optional<std::string> error_;
};

AppConfig failingAssembly() {
    throw std::runtime_error("packed table unreadable");
}

// The stack the calling thread may grow into, in bytes.
std::size_t currentStackSize() {
#ifdef _WIN32
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    return high - low;
#else
    std::size_t size = 0;
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
#endif
}

TEST(Startup, AssemblesOnAThreadOfItsOwnWithAnEightMiBStack) {
    std::thread::id assembler;
    std::size_t stack = 0;
    const StartupResult result = assembleOnStartupThread([&] {
        assembler = std::this_thread::get_id();
        stack = currentStackSize();
        return assembleAppConfig();
    });
    EXPECT_EQ(result.failure, StartupFailure::None);
    ASSERT_TRUE(result.config.has_value());
    EXPECT_NE(assembler, std::this_thread::get_id());
    EXPECT_GE(stack, kStartupStackSize);
    EXPECT_EQ(kStartupStackSize, 8u * 1024 * 1024);
}

TEST(Startup, AnAssemblyFailureIsReportedNotThrown) {
    const StartupResult result = assembleOnStartupThread(failingAssembly);
    EXPECT_EQ(result.failure, StartupFailure::Assembly);
    EXPECT_EQ(result.message, "packed table unreadable");
    EXPECT_FALSE(result.config.has_value());
}

TEST(Startup, AThreadThatCannotBeCreatedIsReported) {
    bool ran = false;
    const StartupResult result = assembleOnStartupThread(
        [&] {
            ran = true;
            return assembleAppConfig();
        },
        std::numeric_limits<std::size_t>::max() / 2);
    EXPECT_EQ(result.failure, StartupFailure::ThreadCreation);
    EXPECT_FALSE(ran);
}

TEST(Startup, RunsTheShellWithTheAssembledConfiguration) {
    RecordingShell shell;
    std::ostringstream err;
    EXPECT_EQ(runHost([] { return assembleAppConfig(); }, shell, err), 0);
    EXPECT_TRUE(shell.ran);
    EXPECT_EQ(shell.title, "Blackjack Quorvel v3.6");
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(shell.shown.empty());
}

struct FailureCase {
    const char* what;
    ConfigAssembler assemble;
    std::optional<std::string> shellError;
    std::size_t stack;
    std::string message;
    bool shellRuns;
};

// A program without a console has its shell show the same line on screen.
TEST(Startup, FatalFailuresWriteOneLineShowItAndExitWith101) {
    const FailureCase cases[] = {
        {"thread", [] { return assembleAppConfig(); }, std::nullopt,
         std::numeric_limits<std::size_t>::max() / 2, "unable to create thread with 8MiB stack\n",
         false},
        {"assembly", failingAssembly, std::nullopt, kStartupStackSize,
         "Blackjack Quorvel: cannot assemble the application configuration: packed table "
         "unreadable\n",
         false},
        {"shell", [] { return assembleAppConfig(); }, std::string("cannot open a display"),
         kStartupStackSize, "error while running Blackjack Quorvel: cannot open a display\n", true},
    };
    for (const FailureCase& c : cases) {
        RecordingShell shell(c.shellError);
        std::ostringstream err;
        EXPECT_EQ(runHost(c.assemble, shell, err, c.stack), 101) << c.what;
        EXPECT_EQ(err.str(), c.message) << c.what;
        EXPECT_EQ(shell.ran, c.shellRuns) << c.what;
        EXPECT_EQ(shell.shown, std::vector<std::string>{c.message.substr(0, c.message.size() - 1)})
            << c.what;
    }
}

// The same failure seen from outside: the process's exit status and its
// standard error stream.
TEST(StartupDeathTest, AssemblyFailureEndsTheProcessWithStatus101) {
    EXPECT_EXIT(
        {
            RecordingShell shell;
            std::exit(runHost(failingAssembly, shell, std::cerr));
        },
        ::testing::ExitedWithCode(101),
        "^Blackjack Quorvel: cannot assemble the application configuration: packed table "
        "unreadable\n$");
}

}  // namespace
}  // namespace quorvel
