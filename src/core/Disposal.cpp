#include "Disposal.h"

#include <malloc.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <variant>

#include "GiveWay.h"

namespace {

// Below this many records the helper thread costs more than it saves.
constexpr qsizetype kWorthAThread = 2'000;

// One helper thread frees the lists handed to it, in order. Handing a list over never
// waits: the screen that drops a formation must not wait for the one before to go.
class Disposer {
  public:
    ~Disposer() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // False when no thread can be had: the caller then frees the list itself.
    template <typename List>
    bool take(List& list) {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        m_doomed.push_back(std::move(list));
        m_wake.notify_all();
        return true;
    }

    // Returns once every list handed over so far is freed.
    void waitUntilDone() {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_doomed.empty() && !m_busy; });
    }

  private:
    void run() {
        giveWayToTheWindow();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_doomed.empty(); });
            if (m_doomed.empty()) {
                return;
            }
            Doomed doomed = std::move(m_doomed.front());
            m_doomed.pop_front();
            m_busy = true;
            lock.unlock();
            doomed = Doomed();
#ifdef __GLIBC__
            // The memory of a formation goes back to the system, whichever thread
            // allocated it: the next load may well run on another thread.
            malloc_trim(0);
#endif
            lock.lock();
            m_busy = false;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_busy = false;
    using Doomed = std::variant<std::monostate, UserList, QStringList>;
    std::deque<Doomed> m_doomed;
    bool m_stopping = false;
    std::thread m_thread;
};

Disposer& disposer() {
    static Disposer instance;
    return instance;
}

}  // namespace

void disposeInBackground(UserList list) {
    if (list.size() < kWorthAThread || !list.isDetached()) {
        // Small, or shared with another list (dropping it then frees nothing).
        return;
    }
    disposer().take(list);
}

void disposeInBackground(QStringList list) {
    if (list.size() < kWorthAThread || !list.isDetached()) {
        return;
    }
    disposer().take(list);
}

void waitForDisposal() {
    disposer().waitUntilDone();
}

void keepLargeBlocksApart() {
    // 128 KiB is the library's own starting threshold; setting it keeps it there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Each thread that allocates otherwise gets a heap of its own, up to eight per
    // core. A load's reading threads are new each time, and the small texts of the
    // next formation then land in other heaps than the holes the last one left:
    // 1,000,000 soldiers reopened held 355 MB instead of 326. Two heaps keep the
    // reading threads apart and the holes in use (336 MB).
    mallopt(M_ARENA_MAX, 2);
}
