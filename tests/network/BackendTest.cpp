// BackendTest.cpp: the local backend refuses fault options it cannot read instead of serving
// without the fault a test asked for.
#include "NetworkFixture.h"

namespace {

TEST(BackendOptions, UnreadableFaultsAreRefused) {
    const char* refused[] = {"status:99", "status:600", "status:", "delay:-1", "delay:60001", "drop:1", "sometimes"};
    for (const char* fault : refused) {
        nettest::Backend backend({"--fault", fault});
        EXPECT_FALSE(backend.ok()) << fault;
    }
    const char* accepted[] = {"status:404@/watch", "delay:0", "truncate@/remote_config"};
    for (const char* fault : accepted) {
        nettest::Backend backend({"--fault", fault});
        EXPECT_TRUE(backend.ok()) << fault;
    }
}

}  // namespace
