/*
 * Checks the device helpers in two layers. Pure functions for rounding, parsing, addresses and
 * texts get fixed inputs, so their results are exact. Functions that take the device object read
 * the running machine, so they are mostly held to ranges and relations between figures. AppConfig
 * overrides steer the system version and the interface names, and an override has to be set before
 * the call that reads it.
 */
#include "CrmTest.h"
#include "device/DeviceFacts.h"
#include "foundation/AppConfig.h"
#include "toolkit/base/UIDeviceBriefingExtension.h"

#include <cmath>

namespace {

using namespace UIDeviceBriefingExtension;

// The not-found marker as a double, for comparison with memory figures in MiB. Real figures are
// expected to stay below it.
constexpr double kMarker = double(kNotFound);
constexpr double kMiB = 1024.0 * 1024.0;

class DeviceInfoTest : public CrmTest {
protected:
    // A reference to the device object that currentDevice() hands out; the fixture does not own
    // it.
    const DeviceFacts& device = DeviceFacts::currentDevice();
};

TEST_F(DeviceInfoTest, TotalMemoryRoundsToMultiplesOf256MiB)
{
    // Figures go to the nearest multiple of 256, with halves going up: 1152 / 256 is 4.5 and gives
    // 5 * 256 = 1280, while 1151.9 gives 1024. A figure that rounds to zero, such as 127, counts
    // as not found.
    const std::pair<double, double> cases[] = {
        {1015, 1024}, {1100, 1024}, {1152, 1280}, {1151.9, 1024}, {127, kMarker}, {128, 256}, {0, kMarker},
    };
    for (const auto& [mib, rounded] : cases)
        EXPECT_EQ(roundedTotalMemory(mib * kMiB), rounded) << mib;
}

TEST_F(DeviceInfoTest, MemoryFiguresFromMeminfo)
{
    // The sample mixes the usual kB lines with a key in parentheses, a line without a unit and one
    // without a colon. Only the last is dropped.
    const QHash<QString, qint64> info = parseMeminfo(
        "MemTotal:        8041260 kB\nMemFree:          204800 kB\nInactive(file):  1024 kB\n"
        "HugePages_Total:       0\nbroken line\n");
    EXPECT_EQ(info.value(QStringLiteral("MemFree")), 204800);
    EXPECT_EQ(info.value(QStringLiteral("Inactive(file)")), 1024);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(info.value(QStringLiteral("HugePages_Total"), -1), 0);
    EXPECT_FALSE(info.contains(QStringLiteral("broken line")));

    // 204800 KiB / 1024 is 200 MiB. The flag decides whether zero is a real figure or means not
    // found; a negative figure is not found even with the flag off.
    EXPECT_EQ(mebibytesOfKiB(204800, false), 200.0);
    EXPECT_EQ(mebibytesOfKiB(0, false), 0.0);
    EXPECT_EQ(mebibytesOfKiB(0, true), kMarker);
    EXPECT_EQ(mebibytesOfKiB(-1, false), kMarker);
}

TEST_F(DeviceInfoTest, AddressFormats)
{
    struct Case {
        QString address;
        QString netmask;
        QString broadcast;
    };
    const Case cases[] = {
        {QStringLiteral("192.168.1.23"), QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.255")},
        {QStringLiteral("10.1.2.3"), QStringLiteral("255.0.0.0"), QStringLiteral("10.255.255.255")},
        {QStringLiteral("10.1.2.3"), QStringLiteral("255.255.255.255"), QStringLiteral("10.1.2.3")},
        {QString(), QStringLiteral("255.255.255.0"), QString()},
        {QStringLiteral("192.168.1.23"), QString(), QString()},
        {QStringLiteral("192.168.1"), QStringLiteral("255.255.255.0"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(broadcastAddress(c.address, c.netmask), c.broadcast) << c.address.toStdString();

    // Six bytes become upper-case pairs joined by colons; two bytes are no hardware address and
    // give an empty text.
    EXPECT_EQ(macText(QByteArray::fromHex("0a1b2c3d4e5f")), QStringLiteral("0A:1B:2C:3D:4E:5F"));
    EXPECT_EQ(macText(QByteArray::fromHex("0a1b")), QString());
}

TEST_F(DeviceInfoTest, MemoryAndDiskTexts)
{
    // Sizes below one MB stay as grouped bytes. From there on they are divided by powers of 1024
    // and shown with two decimals: 1610612736 / 1073741824 is 1.50 GB.
    EXPECT_EQ(formatMemory(1023), QStringLiteral("1,023 bytes"));
    EXPECT_EQ(formatMemory(0), QStringLiteral("0 bytes"));
    EXPECT_EQ(formatMemory(1048576), QStringLiteral("1.00 MB"));
    EXPECT_EQ(formatMemory(1073741824), QStringLiteral("1.00 GB"));
    EXPECT_EQ(formatMemory(1610612736), QStringLiteral("1.50 GB"));
    EXPECT_EQ(formattedMemory(1234567890), QStringLiteral("1,234,567,890"));
    EXPECT_EQ(formattedMemory(-1234), QStringLiteral("-1,234"));

    EXPECT_EQ(freeSpaceText(100, 25, true), QStringLiteral("25%"));
    // 5 of 1000 is 0.5 percent, which is cut to 0 and so gives no text.
    EXPECT_EQ(freeSpaceText(1000, 5, true), QString());          // 0% is none
    EXPECT_EQ(freeSpaceText(100, 0, true), QString());
    EXPECT_EQ(freeSpaceText(0, 25, true), QString());            // no size: no percentage
    EXPECT_EQ(freeSpaceText(4096, 2048, false), QStringLiteral("2,048 bytes"));
    EXPECT_EQ(usedSpaceText(100, 25, true), QStringLiteral("75%"));
    EXPECT_EQ(usedSpaceText(100, 100, true), QString());
    // Used space is size minus free space, here 2147483648 - 1073741824, which is exactly 1 GB.
    EXPECT_EQ(usedSpaceText(2147483648LL, 1073741824LL, false), QStringLiteral("1.00 GB"));
}

TEST_F(DeviceInfoTest, VersionChecksReadTheLeadingNumber)
{
    // "7.1.2" reads as 7.1, so it passes 7.0 and fails 8.0. Leading blanks are skipped, and text
    // without a number fails.
    const std::tuple<const char*, float, bool> cases[] = {
        {"8.0.2", 8.0f, true}, {"7.1.2", 8.0f, false}, {"10.0", 8.0f, true}, {"8.0", 8.0f, true},
        {"7.1.2", 7.0f, true}, {"", 7.0f, false}, {"abc", 7.0f, false}, {" 9", 8.0f, true},
    };
    for (const auto& [text, version, later] : cases)
        EXPECT_EQ(versionAtLeast(QString::fromUtf8(text), version), later) << text;

    AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QStringLiteral("7.1.2"));
    EXPECT_TRUE(isIOS7Later());
    EXPECT_FALSE(isIOS8Later());
    // Without the override the version returns to its default, which passes the check for 8.
    AppConfig::shared().clearOverride(QStringLiteral("CRM_SYSTEM_VERSION"));
    EXPECT_TRUE(isIOS8Later());
}

TEST_F(DeviceInfoTest, IdentityTexts)
{
    // The cleaning takes out one pair of quotes, curly or straight, and the first space only. In
    // the third case the quotes around b therefore stay.
    EXPECT_EQ(cleanedDeviceName(QStringLiteral("Zhang's iPhone")), QStringLiteral("Zhang'siPhone"));
    EXPECT_EQ(cleanedDeviceName(QStringLiteral("“Work” phone one")), QStringLiteral("Workphone one"));
    EXPECT_EQ(cleanedDeviceName(QStringLiteral("\"a\" \"b\"")), QStringLiteral("a\"b\""));
    EXPECT_EQ(withoutFirstSpace(QStringLiteral("iPod touch 5")), QStringLiteral("iPodtouch 5"));
    EXPECT_TRUE(isChargingStatus(QStringLiteral("Charging")));
    // "Full" counts as charging too, which is what the battery check in ReadsThisMachine relies
    // on.
    EXPECT_TRUE(isChargingStatus(QStringLiteral("Full")));
    EXPECT_FALSE(isChargingStatus(QStringLiteral("Discharging")));
    EXPECT_TRUE(isFullStatus(QStringLiteral("Full")));
    EXPECT_FALSE(isFullStatus(QStringLiteral("Charging")));

    EXPECT_EQ(userSystemInfo(), QStringLiteral("iOS_%1_8.0").arg(userModel(device)));
    EXPECT_EQ(userModel(device), withoutFirstSpace(device.model()));
    EXPECT_FALSE(userMachine(device).isEmpty());
    EXPECT_EQ(userUniqueIdentifier(device), device.identifierForVendor());
    // The client is laid out for a 640 x 1136 phone screen.
    EXPECT_FALSE(isPad());
    // Exactly one of the size checks holds, and phoneName() appends its "5" to match.
    EXPECT_TRUE(isPhone5());
    EXPECT_FALSE(isPhone());
    EXPECT_FALSE(isPhone6());
    EXPECT_FALSE(isPhone6Plus());
    EXPECT_EQ(phoneName(), userLocalizedModel(device) + QStringLiteral("5"));
}

TEST_F(DeviceInfoTest, ReadsThisMachine)
{
    const double total = totalMemory(device);
    EXPECT_GT(total, 0);
    EXPECT_LT(total, kMarker);
    EXPECT_EQ(std::fmod(total, 256.0), 0.0);
    const double available = availableMemory(device);
    EXPECT_GE(available, 0);
    // The total is rounded to a multiple of 256 and may lie up to 128 below the real size, so the
    // available figure may slightly exceed it.
    EXPECT_LE(available, total + 256);
    EXPECT_GT(usedMemory(device), 0);

    const qint64 size = longDiskSpace(device);
    EXPECT_GT(size, 0);
    EXPECT_LT(size, kNotFound);
    const qint64 free = longFreeDiskSpace(device);
    EXPECT_LE(free, size);
    EXPECT_FALSE(totalDiskSpace(device).isEmpty());
    // Small sizes end in "bytes", larger ones in "MB" or "GB".
    EXPECT_TRUE(totalDiskSpace(device).endsWith(QStringLiteral("B")) || totalDiskSpace(device).endsWith(QStringLiteral("bytes")));
    // A power supply may or may not be present; a full battery is always charging.
    if (fullyCharged(device)) {
        EXPECT_TRUE(charging(device));
    }
    EXPECT_FALSE(carrierAllowsVOIP(device));
    EXPECT_EQ(carrierName(device), QString());
    EXPECT_EQ(carrierCountry(device), QStringLiteral("CN"));
}

TEST_F(DeviceInfoTest, ReadsTheConfiguredInterfaces)
{
    // The loopback interface stands in for the Wi-Fi interface.
    AppConfig::shared().setOverride(QStringLiteral("CRM_WIFI_INTERFACE"), QStringLiteral("lo"));
    // No interface has this name, so the cell readers below must give empty texts and no
    // connection.
    AppConfig::shared().setOverride(QStringLiteral("CRM_CELL_INTERFACE"), QStringLiteral("no-such-if0"));
    EXPECT_EQ(wiFiIPAddress(device), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(wiFiNetmaskAddress(device), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(wiFiBroadcastAddress(device), QStringLiteral("127.255.255.255"));
    // Loopback has six zero bytes as its hardware address. That is still a readable address,
    // unlike the empty text for a missing interface.
    EXPECT_EQ(wiFiMACAddress(device), QStringLiteral("00:00:00:00:00:00"));
    EXPECT_TRUE(connectedToWiFi(device));
    EXPECT_EQ(currentIPAddress(device), QStringLiteral("127.0.0.1"));

    EXPECT_EQ(cellIPAddress(device), QString());
    EXPECT_EQ(cellNetmaskAddress(device), QString());
    EXPECT_EQ(cellBroadcastAddress(device), QString());
    EXPECT_EQ(cellMACAddress(device), QString());
    EXPECT_FALSE(connectedToCellNetwork(device));

    // With neither interface up there is no current address.
    AppConfig::shared().setOverride(QStringLiteral("CRM_WIFI_INTERFACE"), QStringLiteral("no-such-if1"));
    EXPECT_EQ(currentIPAddress(device), QString());
    EXPECT_EQ(currentMACAddress(device), QString());
}

} // namespace
