/*
 * Takes the seed from the environment or std::random_device and flushes the printed line, so a
 * later crash cannot swallow it.
 */
#include "testseed.h"

#include <cstdio>
#include <cstdlib>
#include <random>

unsigned testseed() {
    const char* given = std::getenv("LARK_SEED");
    unsigned seed = given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("LARK_SEED=%u\n", seed);
    std::fflush(stdout);
    return seed;
}
