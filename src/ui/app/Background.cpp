/*
 * Counts background works and lets a Hold stop new ones at their start. A work takes the gate in
 * force when it is started and waits at it on its own thread, so a later Hold does not affect it.
 * Gates open once and stay open.
 */
#include "Background.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "GiveWay.h"

namespace Background {

namespace detail {

class Gate {
  public:
    void open() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void pass() {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

namespace {
std::atomic_int g_running{0};
std::atomic_int g_undelivered{0};
std::mutex g_holdMutex;
std::shared_ptr<Gate> g_hold;
}  // namespace

std::shared_ptr<Gate> currentGate() {
    const std::lock_guard lock(g_holdMutex);
    return g_hold;
}

void wait(const std::shared_ptr<Gate>& gate) {
    giveWayToTheWindow();
    if (gate) {
        gate->pass();
    }
}

void started() {
    g_running.fetch_add(1);
    g_undelivered.fetch_add(1);
}

void workEnded() {
    g_running.fetch_sub(1);
}

Delivery::~Delivery() {
    g_undelivered.fetch_sub(1);
}

}  // namespace detail

// One work adds 2 while it runs and 1 while its result waits, so only zero means idle.
int pending() {
    return detail::g_running.load() + detail::g_undelivered.load();
}

Hold::Hold() : m_gate(std::make_shared<detail::Gate>()) {
    const std::lock_guard lock(detail::g_holdMutex);
    detail::g_hold = m_gate;
}

Hold::~Hold() {
    release();
}

void Hold::release() {
    {
        const std::lock_guard lock(detail::g_holdMutex);
        // A newer Hold may have put its own gate here, which must stay in force.
        if (detail::g_hold == m_gate) {
            detail::g_hold.reset();
        }
    }
    m_gate->open();
}

}  // namespace Background
