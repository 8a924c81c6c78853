#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Runs `work` once in the next turn of the event loop, however often it is asked for
// in this one: many notifications of the shared state redraw a pop-up once.
class Coalesced : public QObject {
  public:
    Coalesced(QObject* parent, std::function<void()> work)
        : QObject(parent), m_work(std::move(work)) {}

    void request() {
        if (m_pending) {
            return;
        }
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            m_work();
        });
    }

  private:
    std::function<void()> m_work;
    bool m_pending = false;
};
