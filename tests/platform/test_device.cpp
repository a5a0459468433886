/*
 * Checks what the program learns about the machine it runs on: a lasting identifier, a few device
 * facts, and whether the network can be reached. The identifier lives in a private file, so the
 * tests make new instances and expect the same answer from each. System version and reachability
 * can be set through AppConfig, and reachability also by a forced answer that goes before the
 * setting. That forced answer is static and has to be cleared after each test.
 */
#include "CrmTest.h"
#include "device/DeviceFacts.h"
#include "device/Reachability.h"
#include "foundation/AppConfig.h"
#include "foundation/PrivateFile.h"
#include "foundation/UserDefaults.h"

#include <QFile>
#include <QSysInfo>
#include <QUuid>

namespace {

class DeviceFactsTest : public CrmTest {};

TEST_F(DeviceFactsTest, VendorIdentifierIsGeneratedOnceAndKept)
{
    DeviceFacts first;
    const QString id = first.identifierForVendor();
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    // Parsing accepts either letter case, so upper case needs its own check.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(first.identifierForVendor(), id);

    // A logout clears the user defaults; a new instance reads the same file.
    UserDefaults::standard().reset();
    DeviceFacts second;
    EXPECT_EQ(second.identifierForVendor(), id);
    EXPECT_EQ(DeviceFacts::currentDevice().identifierForVendor(), id);

    const std::optional<QByteArray> stored = PrivateFile::read(DeviceFacts::vendorIdentifierPath());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(QString::fromLatin1(*stored), id);
    // The mask keeps only the read rights of group and others; an empty result means that neither
    // has one.
    EXPECT_EQ(QFile::permissions(DeviceFacts::vendorIdentifierPath()) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(DeviceFactsTest, DamagedIdentifierFileIsReplaced)
{
    // The file exists and can be read but holds no UUID, so having content is not enough for it to
    // be accepted.
    ASSERT_TRUE(PrivateFile::write(DeviceFacts::vendorIdentifierPath(), "not an identifier"));
    DeviceFacts device;
    const QString id = device.identifierForVendor();
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    // A second instance must give the same identifier, which shows that the replacement was stored
    // and not just made up for one call.
    EXPECT_EQ(DeviceFacts().identifierForVendor(), id);
}

TEST_F(DeviceFactsTest, NameModelAndSystemVersion)
{
    DeviceFacts device;
    EXPECT_EQ(device.name(), QSysInfo::machineHostName());
    EXPECT_FALSE(device.model().isEmpty());
    EXPECT_EQ(device.systemVersion(), QStringLiteral("8.0"));
    // The same object answers differently afterwards, so the version is looked up on each call and
    // not kept from construction.
    AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QStringLiteral("7.1"));
    EXPECT_EQ(device.systemVersion(), QStringLiteral("7.1"));
}

class ReachabilityTest : public CrmTest {
protected:
    // Without this the last forced answer would decide for any test that runs later in the
    // process.
    void TearDown() override { Reachability::setForcedReachable(std::nullopt); }
};

TEST_F(ReachabilityTest, ForcedAnswerBeatsSettingBeatsSystem)
{
    struct Case {
        std::optional<bool> forced;
        const char* setting;   // nullptr: not set
        bool reachable;
    };
    // With {false, "1"} the answer is false and with {true, "0"} it is true: the forced value wins
    // whenever there is one.
    const Case cases[] = {
        {std::nullopt, "0", false}, {std::nullopt, "1", true}, {true, "0", true},
        {false, "1", false},        {false, nullptr, false},   {true, nullptr, true},
    };
    for (const Case& c : cases) {
        Reachability::setForcedReachable(c.forced);
        // The setting outlives a row, so a row without one must clear it; otherwise the "1" of the
        // fourth row would still be in place in the fifth.
        if (c.setting)
            AppConfig::shared().setOverride(QStringLiteral("CRM_REACHABLE"), QString::fromLatin1(c.setting));
        else
            AppConfig::shared().clearOverride(QStringLiteral("CRM_REACHABLE"));
        EXPECT_EQ(Reachability::isReachable(), c.reachable)
            << (c.setting ? c.setting : "-") << " forced " << (c.forced ? int(*c.forced) : -1);
        EXPECT_EQ(Reachability::forcedReachable(), c.forced);
    }
}

TEST_F(ReachabilityTest, AnswersWithoutForcingOrSetting)
{
    // The answer is the system's; the test only shows that it comes at once
    // and does not change between two questions.
    AppConfig::shared().setOverride(QStringLiteral("CRM_REACHABLE"), QString());
    const bool first = Reachability::isReachable();
    EXPECT_EQ(Reachability::isReachable(), first);
}

} // namespace
