/*
 * Runs the given work on a thread that the constructor starts, and hands the way it ended, an
 * exception or none, to the end listener. Cancel only sets a flag, which the work sees through its
 * context and has to look at by itself. The mutex guards done_, which the thread sets last and
 * which Wait and Ended read.
 */
#include "OpcJob.h"

class OpcJob::Context : public JobContext {
public:
    Context(const std::atomic<bool>& cancel, ProgressListener listener)
        : cancel_(cancel), listener_(std::move(listener))
    {}
    const std::atomic<bool>& CancelFlag() const override { return cancel_; }
    void Report(const JobProgress& progress) override
    {
        if (listener_) listener_(progress);
    }

private:
    const std::atomic<bool>& cancel_;
    ProgressListener listener_;
};

OpcJob::OpcJob(Work work, ProgressListener onProgress, EndListener onEnd)
{
    thread_ = std::thread(
        [this, work = std::move(work), onProgress = std::move(onProgress), onEnd = std::move(onEnd)]() mutable {
            std::exception_ptr failure;
            try {
                Context context(cancel_, std::move(onProgress));
                work(context);
            } catch (...) {
                failure = std::current_exception();
            }
            // The end is told before done_ is set, so Wait returns only after the listener has. A
            // listener that calls Wait here would block forever.
            if (onEnd) onEnd(failure);
            const std::lock_guard lock(mutex_);
            done_ = true;
            ended_.notify_all();
        });
}

OpcJob::~OpcJob()
{
    Cancel();
    if (thread_.joinable()) thread_.join();
}

void OpcJob::Cancel() { cancel_ = true; }

void OpcJob::Wait()
{
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return done_; });
}

bool OpcJob::Ended() const
{
    const std::lock_guard lock(mutex_);
    return done_;
}
