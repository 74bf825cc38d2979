// libFuzzer entry point for the site loader.
#include "SiteLoaderInput.h"

#include <cstdio>
#include <cstdlib>

// Any reported problem aborts the process, so libFuzzer keeps the input as a crash; an empty text
// lets fuzzing continue.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString problem = RunSiteLoaderInput(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "site loader check failed: %s\n", qPrintable(problem));
        std::abort();
    }
    return 0;
}
