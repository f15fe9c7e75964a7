#pragma once

#include <atomic>
#include <memory>

// A cancellation flag shared by every copy of the token. One run of the queue makes one
// token; any thread may cancel it, and nothing ever clears it.
class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true, std::memory_order_release); }
    bool isCancelled() const { return flag_->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};
