#include "GiveWay.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// Far enough below the window's thread that it is chosen first when both wait for a
// processor; near enough that the work still gets its share beside other programs.
constexpr int kNiceness = 5;
}  // namespace

void giveWayToTheWindow() {
#ifdef __linux__
    // The niceness belongs to the thread on Linux; once is enough.
    thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        const int now = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        if (now < kNiceness) {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
        }
    }
#endif
}
