#include "app_config.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel {
namespace {

TEST(AppConfig, IdentityAndTheOneWindow) {
    const AppConfig config = assembleAppConfig();
    EXPECT_EQ(config.identity.productName, "Blackjack Quorvel");
    EXPECT_EQ(config.identity.version, "3.6.0");
    ASSERT_EQ(config.windows.size(), 1u);
    const WindowConfig& window = config.windows.front();
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.title, "Blackjack Quorvel v3.6");
    EXPECT_EQ(window.width, 1180);
    EXPECT_EQ(window.height, 820);
    EXPECT_EQ(window.minWidth, 480);
    EXPECT_EQ(window.minHeight, 640);
    EXPECT_EQ(window.url, "quorvel://app/");
    ASSERT_NE(config.documents, nullptr);
    EXPECT_EQ(config.documents->size(), 6u);
}

TEST(AppConfig, TheOriginIsFixed) {
    EXPECT_STREQ(kAppOrigin, "quorvel://app");
    EXPECT_EQ(std::string(kAppScheme) + "://" + kAppHost, kAppOrigin);
}

TEST(AppConfig, FailsWithoutAMainDocument) {
    static const unsigned char kNone[] = {0};
    const packed::Blob blobs[] = {{"/count-engine.js", kNone, 1, 1}};
    const packed::BlobTable table{blobs, 1};
    EXPECT_THROW(assembleAppConfig(table), std::runtime_error);
}

}  // namespace
}  // namespace quorvel
