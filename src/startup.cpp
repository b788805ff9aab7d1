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
    switch (startup.failure) {
        case StartupFailure::ThreadCreation:
            err << "unable to create thread with 8MiB stack" << std::endl;
            return kFatalExitStatus;
        case StartupFailure::Assembly:
            err << "Blackjack Quorvel: cannot assemble the application configuration: "
                << startup.message << std::endl;
            return kFatalExitStatus;
        case StartupFailure::None:
            break;
    }
    if (std::optional<std::string> error = shell.run(*startup.config)) {
        err << "error while running Blackjack Quorvel: " << *error << std::endl;
        return kFatalExitStatus;
    }
    return 0;
}

}  // namespace quorvel
