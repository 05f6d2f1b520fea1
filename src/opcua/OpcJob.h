#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// How far a job has come: `done` of `total` steps (total 0: not known yet), and what it does.
struct JobProgress {
    long long done = 0;
    long long total = 0;
    QString text;
};

// What a job's work sees: the flag Cancel sets, and where to tell its progress.
class JobContext {
public:
    virtual ~JobContext() = default;
    virtual const std::atomic<bool>& CancelFlag() const = 0;
    virtual void Report(const JobProgress& progress) = 0;
};

// Network work run off the calling thread, so that a window stays responsive while a server is
// slow: it starts on construction; whoever subscribes hears its progress and its end on the
// job's own thread (a window passes them on to its own thread). Cancel asks the work to stop at
// its next request; the work then ends with OpcUaCancelled. The destructor cancels and waits.
class OpcJob {
public:
    using Work = std::function<void(JobContext&)>;
    using ProgressListener = std::function<void(const JobProgress&)>;
    // Called once, with the exception the work ended with, or none when it succeeded.
    using EndListener = std::function<void(const std::exception_ptr&)>;

    OpcJob(Work work, ProgressListener onProgress, EndListener onEnd);
    ~OpcJob();
    OpcJob(const OpcJob&) = delete;
    OpcJob& operator=(const OpcJob&) = delete;

    void Cancel();
    // Waits until the work has ended and its end was told.
    void Wait();
    bool Ended() const;

private:
    class Context;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};
