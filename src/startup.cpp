#include "startup.h"

#include <pthread.h>

#include <exception>
#include <limits>

namespace quorvel {
namespace {

struct StartupJob {
    const ConfigAssembler* assemble;
    StartupResult result;
};

void* runStartupJob(void* arg) {
    auto* job = static_cast<StartupJob*>(arg);
    try {
        job->result.config = (*job->assemble)();
    } catch (const std::exception& e) {
        job->result.failure = StartupFailure::Assembly;
        job->result.message = e.what();
    } catch (...) {
        job->result.failure = StartupFailure::Assembly;
        job->result.message = "unknown failure";
    }
    return nullptr;
}

bool threadCanHaveStack(std::size_t stackSize) {
#ifdef _WIN32
    // winpthreads passes the size on to _beginthreadex in 32 bits: a larger
    // one would silently become another stack.
    return stackSize <= std::numeric_limits<unsigned>::max();
#else
    (void)stackSize;
    return true;
#endif
}

}  // namespace

StartupResult assembleOnStartupThread(const ConfigAssembler& assemble, std::size_t stackSize) {
    StartupJob job{&assemble, {}};
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = pthread_attr_init(&attributes) == 0;
    if (started) {
        started = threadCanHaveStack(stackSize) &&
                  pthread_attr_setstacksize(&attributes, stackSize) == 0 &&
                  pthread_create(&thread, &attributes, runStartupJob, &job) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        StartupResult failed;
        failed.failure = StartupFailure::ThreadCreation;
        return failed;
    }
    pthread_join(thread, nullptr);
    return std::move(job.result);
}

int runHost(const ConfigAssembler& assemble, Shell& shell, std::ostream& err,
            std::size_t stackSize) {
    StartupResult startup = assembleOnStartupThread(assemble, stackSize);
    std::string failure;
    switch (startup.failure) {
        case StartupFailure::ThreadCreation:
            failure = "unable to create thread with 8MiB stack";
            break;
        case StartupFailure::Assembly:
            failure = "Blackjack Quorvel: cannot assemble the application configuration: " +
                      startup.message;
            break;
        case StartupFailure::None:
            if (std::optional<std::string> error = shell.run(*startup.config)) {
                failure = "error while running Blackjack Quorvel: " + *error;
            }
            break;
    }
    if (failure.empty()) {
        return 0;
    }
    err << failure << std::endl;
    shell.showFailure(failure);
    return kFatalExitStatus;
}

}  // namespace quorvel
