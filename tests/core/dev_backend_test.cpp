#include "support/dev_backend.h"
#include "support/test_env.h"

using DevBackendTest = TestEnv;

// The stand-in backend answers on its port and resets to its seed.
TEST_F(DevBackendTest, StartsAndAnswersItsControlRoutes)
{
    REQUIRE_DEV_BACKEND(backend);
    backend->reset();
    const Json state = backend->get("state");
    ASSERT_TRUE(state.is_object());
    EXPECT_TRUE(state.contains("sockets"));
    EXPECT_TRUE(QFile::exists(backend->publicKeyFile()));
    backend->useInSettings();
}
