#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <type_traits>
#include <utility>

// Work that grows with the formation (reading every soldier, labelling them, writing a
// file of all of them) runs on a thread of Qt's pool, so the window keeps answering;
// its result comes back to the interface thread. The screen shows the busy indicator
// before it starts the work and hides it in `done`.
namespace Background {

namespace detail {
class Gate;
// The gate of the hold in force (none without one); the work waits at it first, at
// the lower priority of work beside the window (giveWayToTheWindow).
std::shared_ptr<Gate> currentGate();
void wait(const std::shared_ptr<Gate>& gate);
void started();
void workEnded();
// Child of the watcher: counts its result as delivered (or dropped) when it goes.
class Delivery : public QObject {
  public:
    explicit Delivery(QObject* watcher) : QObject(watcher) {}
    ~Delivery() override;
};
}  // namespace detail

// Runs `work` (a function without arguments, which must not touch widgets or the
// shared state object) on a pool thread, then `done(result)` on the interface thread,
// through a watcher owned by `context`: when `context` goes first, `done` never runs
// and the result is dropped. Returns at once.
template <typename Work, typename Done>
void run(QObject* context, Work&& work, Done&& done) {
    using Result = std::invoke_result_t<std::decay_t<Work>&>;
    auto* watcher = new QFutureWatcher<Result>(context);
    new detail::Delivery(watcher);
    detail::started();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         // `done` may close the screen, and the watcher with it: nothing
                         // of this slot is used after the call.
                         watcher->deleteLater();
                         auto call = std::move(done);
                         call(watcher->future().takeResult());
                     });
    watcher->setFuture(QtConcurrent::run(
        [gate = detail::currentGate(), work = std::forward<Work>(work)]() mutable {
            detail::wait(gate);
            struct Ended {
                ~Ended() { detail::workEnded(); }
            } ended;
            return work();
        }));
}

// How many works are running or have a result not yet handed to `done`.
int pending();

// Holds every work started while it lives at its start, until release() or its end:
// a test sees the screen while a load is under way, with no timing involved.
class Hold {
  public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    void release();

  private:
    std::shared_ptr<detail::Gate> m_gate;
};

}  // namespace Background
