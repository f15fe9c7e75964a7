#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>
#include <exception>
#include <functional>
#include <variant>

// The single thread on which conversions run, one at a time. Jobs come back as values so no
// exception crosses threads on its own: the caller's continuation rethrows on its thread.
class ConversionWorker {
public:
    template <typename T>
    using Outcome = std::variant<T, std::exception_ptr>;

    ConversionWorker();
    ~ConversionWorker();

    ConversionWorker(const ConversionWorker&) = delete;
    ConversionWorker& operator=(const ConversionWorker&) = delete;

    template <typename T>
    QFuture<Outcome<T>> run(std::function<T()> job) {
        return QtConcurrent::run(&pool_, [job = std::move(job)]() -> Outcome<T> {
            Outcome<T> outcome = std::exception_ptr();
            try {
                outcome = job();
            } catch (...) {
                outcome = std::current_exception();
            }
            releaseThreadResources();
            return outcome;
        });
    }

    // Blocks until the running job has returned (used when shutting down).
    void waitForIdle();

    // Returns the value, or rethrows what the job raised.
    template <typename T>
    static T unwrap(Outcome<T> outcome) {
        if (auto* error = std::get_if<std::exception_ptr>(&outcome)) {
            std::rethrow_exception(*error);
        }
        return std::get<T>(std::move(outcome));
    }

private:
    // libvips keeps per-thread buffers for threads it did not start; free them after each job.
    static void releaseThreadResources();

    QThreadPool pool_;
};
