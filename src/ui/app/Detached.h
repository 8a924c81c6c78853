#pragma once

#include <functional>
#include <utility>

#include "Background.h"
#include "CommonProvider.h"

// Runs `work` on a pool thread with a provider of its own: it reads the file of
// `provider` through a read-only connection of its own and starts from `start` (a
// copy of the personnel state, or a part of it). `done` gets the run back on the
// interface thread, unless `context` has gone (see Background::run). `work` may only
// touch the provider it is given. With `writes` the connection may write; the
// interface thread then leaves the database alone until `done`. The audit log names
// the role logged in on `provider`.
template <typename Done>
void runDetached(QObject* context, const CommonProvider& provider, PersonnelState start,
                 std::function<bool(CommonProvider&)> work, Done&& done, bool writes = false) {
    Background::run(
        context,
        [path = provider.databasePath(), role = provider.auditRole, start = std::move(start),
         work = std::move(work), writes]() mutable {
            return CommonProvider::runDetached(path, std::move(start), work, writes, role);
        },
        std::forward<Done>(done));
}
