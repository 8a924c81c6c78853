#pragma once

#include <functional>
#include <utility>

#include "Background.h"
#include "CommonProvider.h"

// Runs `work` on a pool thread with a provider of its own: it reads the file of
// `provider` through a read-only connection of its own and starts from `start` (a
// copy of the personnel state, or a part of it). `done` gets the run back on the
// interface thread, unless `context` has gone (see Background::run). `work` may only
// touch the provider it is given.
template <typename Done>
void runDetached(QObject* context, const CommonProvider& provider, PersonnelState start,
                 std::function<bool(CommonProvider&)> work, Done&& done) {
    Background::run(
        context,
        [path = provider.databasePath(), start = std::move(start),
         work = std::move(work)]() mutable {
            return CommonProvider::runDetached(path, std::move(start), work);
        },
        std::forward<Done>(done));
}
