#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "GiveWay.h"

// Runs `work` on a thread of its own and hands its result to `done` on the thread of
// `context` (the interface thread), unless `context` is gone by then. `work` must not
// touch what the interface thread uses (it opens its own database connection).
template <typename Result>
void runInBackground(QObject* context, std::function<Result()> work,
                     std::function<void(Result)> done) {
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([work = std::move(work), result] {
        giveWayToTheWindow();
        *result = work();
    });
    // The connection goes with `context`: a screen closed meanwhile gets nothing.
    QObject::connect(thread, &QThread::finished, context,
                     [done = std::move(done), result] { done(std::move(*result)); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
