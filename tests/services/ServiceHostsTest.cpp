/*
 * Checks how the store page address is built from the configured host and an app id.
 */
#include "services/ServiceHosts.h"
#include "engine/app/Config.h"

#include <gtest/gtest.h>

TEST(ServiceHosts, StorePageTakesAHostOrAFullBase) {
    struct Case {
        const char* setting;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "https://play.google.com/store/apps/details?id=com.a_b.c"},
        {"store.example", "https://store.example/store/apps/details?id=com.a_b.c"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/store/apps/details?id=com.a_b.c"},
    };
    for (const Case& c : cases) {
        engine::Config config;
        if (c.setting)
            config.set(ServiceHosts::kStoreKey, c.setting);
        EXPECT_EQ(ServiceHosts::storePageUrl(config, "com.a_b.c"), c.expected);
    }
    engine::Config config;
    // Reserved characters in the id are escaped, so `&` and `=` cannot start another query
    // parameter.
    EXPECT_EQ(ServiceHosts::storePageUrl(config, "a&b=c d"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%20d");
}
