// One libFuzzer program per entry: BREVANE_FUZZ_ENTRY names it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzEntries.h"

namespace {

const FuzzEntries::Entry& entry() {
    static const FuzzEntries::Entry* const found =
        FuzzEntries::find(QStringLiteral(BREVANE_FUZZ_ENTRY));
    if (!found) {
        std::fprintf(stderr, "no fuzz entry named %s\n", BREVANE_FUZZ_ENTRY);
        std::abort();
    }
    return *found;
}

}  // namespace

// Runs once before the first input, so HOME already points to the sandbox when an entry starts,
// and an unknown entry name aborts here instead of at the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEntries::silenceDiagnostics();
    FuzzEntries::sandbox();
    entry();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fault = entry().run(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", entry().name, qUtf8Printable(fault));
        // libFuzzer takes the abort for a crash and keeps the input that caused it.
        std::abort();
    }
    return 0;
}
