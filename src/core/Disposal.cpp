#include "Disposal.h"

#include <future>
#include <mutex>
#include <system_error>

namespace {

// Below this many records the helper thread costs more than it saves.
constexpr qsizetype kWorthAThread = 2'000;

// At most one disposal runs; the next one first waits for it, so lists never pile up.
struct PendingDisposal {
    std::mutex mutex;
    std::future<void> running;

    ~PendingDisposal() {
        if (running.valid()) {
            running.wait();
        }
    }
};

PendingDisposal& pending() {
    static PendingDisposal state;
    return state;
}

}  // namespace

void disposeInBackground(UserList list) {
    if (list.size() < kWorthAThread || !list.isDetached()) {
        // Small, or shared with another list (dropping it then frees nothing).
        return;
    }
    PendingDisposal& state = pending();
    const std::lock_guard lock(state.mutex);
    if (state.running.valid()) {
        state.running.wait();
    }
    try {
        state.running = std::async(std::launch::async,
                                   [doomed = std::move(list)]() mutable { doomed = UserList(); });
    } catch (const std::system_error&) {
        // No thread to be had: the list is freed here, as it would have been anyway.
    }
}
