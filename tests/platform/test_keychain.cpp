/*
 * Checks the Keychain store through its one shared instance. A parameterised suite runs the same
 * writes, reads and removals on the memory and the file backend; a second suite covers where
 * backends differ: what outlives a reload, who may read the file, a damaged file and the fallback
 * when no Secret Service answers. useBackend() both selects a store and loads it afresh, even if
 * that backend is already in use, and the tests rely on this to stand for a restart.
 */
#include "PlatformTest.h"

#include "foundation/Keychain.h"
#include "foundation/SecretServiceClient.h"

#include <QFile>

#include <thread>
#include <vector>

namespace {

using Backend = Keychain::Backend;

class KeychainTest : public PlatformTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The base fixture is set up first, so the backend is opened in the surroundings it prepares.
    // GetParam() is the backend of the current run.
    void SetUp() override
    {
        PlatformTest::SetUp();
        keychain.useBackend(GetParam());
    }

    // Refers to the shared instance and does not own it, so what is stored does not go away with
    // the fixture object.
    Keychain& keychain = Keychain::shared();
};

// The explicit length keeps the leading zero byte; without it the array would end there and be
// empty. The 0xff byte is not valid UTF-8, so a store that passed items through text would damage
// it.
const QByteArray kBinary("\0secret\xff\n", 9);

TEST_P(KeychainTest, StoresReadsAndRemovesItems)
{
    EXPECT_EQ(keychain.backend(), GetParam());
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("acc")).has_value());

    ASSERT_TRUE(keychain.setItem(QStringLiteral("svc"), QStringLiteral("acc"), kBinary));
    ASSERT_TRUE(keychain.setString(QStringLiteral("svc"), QStringLiteral("other"), QStringLiteral("密码 pass")));
    ASSERT_TRUE(keychain.setString(QStringLiteral("svc/with/slash"), QStringLiteral("acc"), QStringLiteral("s")));
    ASSERT_TRUE(keychain.setItem(QStringLiteral("svc"), QStringLiteral("empty"), QByteArray()));

    EXPECT_EQ(keychain.item(QStringLiteral("svc"), QStringLiteral("acc")), kBinary);
    EXPECT_EQ(keychain.string(QStringLiteral("svc"), QStringLiteral("other")), QStringLiteral("密码 pass"));
    EXPECT_EQ(keychain.string(QStringLiteral("svc/with/slash"), QStringLiteral("acc")), QStringLiteral("s"));
    EXPECT_EQ(keychain.item(QStringLiteral("svc"), QStringLiteral("empty")), QByteArray());   // present, empty
    // Joined with a slash, this pair gives the same "svc/with/slash/acc" as the item stored above.
    // It must still be absent: service and account are kept apart and not merged into one
    // ambiguous key.
    EXPECT_FALSE(keychain.item(QStringLiteral("svc/with"), QStringLiteral("slash/acc")).has_value());

    ASSERT_TRUE(keychain.setItem(QStringLiteral("svc"), QStringLiteral("acc"), "replaced"));
    EXPECT_EQ(keychain.item(QStringLiteral("svc"), QStringLiteral("acc")), QByteArray("replaced"));

    EXPECT_TRUE(keychain.removeItem(QStringLiteral("svc"), QStringLiteral("acc")));
    EXPECT_FALSE(keychain.removeItem(QStringLiteral("svc"), QStringLiteral("acc")));   // already gone
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("acc")).has_value());
    // string() gives an empty text for a missing item, so only item() can tell a missing one from
    // an empty one.
    EXPECT_EQ(keychain.string(QStringLiteral("svc"), QStringLiteral("acc")), QString());

    // "other" was not touched by the removal above, so its absence afterwards is the work of
    // reset().
    keychain.reset();
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("other")).has_value());
}

TEST_P(KeychainTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kItems = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. Each thread
        // writes under its own service, and they all read the first item of svc0, so reads overlap
        // with writes.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kItems; ++i) {
                keychain.setString(QStringLiteral("svc%1").arg(t), QString::number(i), QString::number(t * i));
                (void)keychain.item(QStringLiteral("svc0"), QStringLiteral("0"));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kItems; ++i) {
            // All 160 items must be there with their own value: thread 3, item 5 holds "15".
            EXPECT_EQ(keychain.string(QStringLiteral("svc%1").arg(t), QString::number(i)), QString::number(t * i));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, KeychainTest, ::testing::Values(Backend::Memory, Backend::File),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             // Anything but Memory is named "File". Another backend in the list
                             // needs a name of its own, since test names within a suite must be
                             // unique.
                             return info.param == Backend::Memory ? "Memory" : "File";
                         });

using KeychainStoreTest = PlatformTest;

TEST_F(KeychainStoreTest, FileStoreIsPrivateAndSurvivesAReload)
{
    Keychain& keychain = Keychain::shared();
    keychain.useBackend(Backend::File);
    const QString path = keychain.filePath();
    // The added slash keeps a sibling folder whose name merely starts the same from matching.
    EXPECT_TRUE(path.startsWith(AppFolders::library() + QLatin1Char('/')));

    ASSERT_TRUE(keychain.setItem(QStringLiteral("svc"), QStringLiteral("token"), kBinary));
    ASSERT_TRUE(keychain.setString(QStringLiteral("svc"), QStringLiteral("gone"), QStringLiteral("x")));
    ASSERT_TRUE(keychain.removeItem(QStringLiteral("svc"), QStringLiteral("gone")));
    // Checked after two writes and a removal, so the file must still be private once it has been
    // changed, not only when first created.
    EXPECT_TRUE(isPrivateFile(path));

    keychain.useBackend(Backend::File);   // a restart: reads the file again
    EXPECT_EQ(keychain.item(QStringLiteral("svc"), QStringLiteral("token")), kBinary);
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("gone")).has_value());

    keychain.reset();
    // Loading again shows that reset() cleared the file as well as the items in memory.
    keychain.useBackend(Backend::File);
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("token")).has_value());
}

TEST_F(KeychainStoreTest, MemoryStoreKeepsNothingAcrossAReload)
{
    Keychain& keychain = Keychain::shared();
    ASSERT_TRUE(keychain.setString(QStringLiteral("svc"), QStringLiteral("acc"), QStringLiteral("v")));
    keychain.useBackend(Backend::Memory);
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("acc")).has_value());
    // Also shows that the write at the start of the test left nothing on disk.
    EXPECT_FALSE(QFile::exists(keychain.filePath()));
}

TEST_F(KeychainStoreTest, AnUnreadableFileGivesAnEmptyStoreThatCanBeWrittenAgain)
{
    Keychain& keychain = Keychain::shared();
    keychain.useBackend(Backend::File);
    QFile file(keychain.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    // QFile buffers its writes; closing puts the bytes on disk before the store loads them.
    file.close();

    keychain.useBackend(Backend::File);
    EXPECT_FALSE(keychain.item(QStringLiteral("svc"), QStringLiteral("acc")).has_value());
    ASSERT_TRUE(keychain.setString(QStringLiteral("svc"), QStringLiteral("acc"), QStringLiteral("v")));
    // Reading back after one more load shows that the new write replaced the damaged content with
    // a file that can be read.
    keychain.useBackend(Backend::File);
    EXPECT_EQ(keychain.string(QStringLiteral("svc"), QStringLiteral("acc")), QStringLiteral("v"));
}

TEST_F(KeychainStoreTest, SecretServiceThatDoesNotAnswerFallsBackToTheFile)
{
    if (SecretServiceClient::available()) {
        // Never touch the desktop's real keyring from a test.
        GTEST_SKIP() << "a Secret Service answers on this machine";
    }
    Keychain& keychain = Keychain::shared();
    keychain.useBackend(Backend::SecretService);
    // backend() names the store really in use, not the one asked for.
    EXPECT_EQ(keychain.backend(), Backend::File);
    ASSERT_TRUE(keychain.setString(QStringLiteral("svc"), QStringLiteral("acc"), QStringLiteral("v")));
    EXPECT_TRUE(isPrivateFile(keychain.filePath()));
}

} // namespace
