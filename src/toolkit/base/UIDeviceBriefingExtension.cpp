/*
 * Answers questions about the device from Linux sources: /proc/meminfo and sysconf for memory,
 * getifaddrs and ioctl for network interfaces, sysfs for the battery, statvfs for the disk. The
 * readers at the top fetch raw figures, which the public functions pass to the arithmetic and
 * formatting functions at the end; those take plain values and touch no system source. Memory,
 * network, battery and disk are read afresh on each call. A missing figure travels as a negative
 * number or empty text and comes out as a not-found number or an empty string.
 */
#include "toolkit/base/UIDeviceBriefingExtension.h"

#include "device/DeviceFacts.h"
#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "ui/UIScreen.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace UIDeviceBriefingExtension {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = 1024.0 * kMiB;
constexpr qint64 kMemoryStep = 256;
constexpr double kNotFoundDouble = double(kNotFound);
constexpr qsizetype kMacLength = 6;
const QString kPowerSupplyRoot = QStringLiteral("/sys/class/power_supply");

// --- Readers of Linux's sources.

QHash<QString, qint64> readMeminfo()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // An empty table makes each lookup fall back to the -1 its caller passes, which counts as
    // unknown.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMeminfo(file.readAll());
}

// A figure of /proc/meminfo in MiB; unknown when the file or the entry is missing.
double meminfoFigure(const QString& entry, bool mustBePositive)
{
    return mebibytesOfKiB(readMeminfo().value(entry, -1), mustBePositive);
}

// The last IPv4 address of the interface in the system's list.
QString interfaceAddress(const QString& name)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    QString result;
    const QByteArray wanted = name.toLocal8Bit();
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An entry can come without an address, so the pointer is tested before the family is read
        // through it.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || wanted != entry->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            result = QString::fromLatin1(text);
    }
    freeifaddrs(list);
    return result;
}

// An interface request for the name, cut to what the request holds.
ifreq requestFor(const QString& name)
{
    ifreq request{};
    // At most 15 bytes of the name are copied; the zero-filled request supplies the terminator
    // after them.
    const QByteArray bytes = name.toLocal8Bit().left(IFNAMSIZ - 1);
    std::memcpy(request.ifr_name, bytes.constData(), size_t(bytes.size()));
    return request;
}

// Runs one interface query on a datagram socket; false when it fails.
bool interfaceQuery(unsigned long query, ifreq& request)
{
    // The socket carries no traffic: ioctl only needs a descriptor to reach the network
    // interfaces, and it writes its answer back into request.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    const bool ok = ioctl(fd, query, &request) == 0;
    close(fd);
    return ok;
}

QString interfaceNetmask(const QString& name)
{
    ifreq request = requestFor(name);
    if (!interfaceQuery(SIOCGIFNETMASK, request))
        return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* mask = reinterpret_cast<const sockaddr_in*>(&request.ifr_netmask);
    if (!inet_ntop(AF_INET, &mask->sin_addr, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

QString interfaceMac(const QString& name)
{
    if (if_nametoindex(name.toLocal8Bit().constData()) == 0)
        return {};
    ifreq request = requestFor(name);
    if (!interfaceQuery(SIOCGIFHWADDR, request))
        return {};
    // The length is given explicitly because an address may contain zero bytes.
    return macText(QByteArray(request.ifr_hwaddr.sa_data, kMacLength));
}

QString wifiName()
{
    return AppConfig::shared().wifiInterfaceName();
}

QString cellName()
{
    return AppConfig::shared().cellInterfaceName();
}

// The status of the first battery among the power supplies ("" without one).
QString batteryStatus()
{
    const QDir root(kPowerSupplyRoot);
    for (const QString& supply : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile type(root.filePath(supply + QStringLiteral("/type")));
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed() != "Battery")
            continue;
        QFile status(root.filePath(supply + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly))
            return QString::fromLatin1(status.readAll().trimmed());
        // The search ends at the first battery even when its status cannot be read; a second one
        // is not tried.
        return {};
    }
    return {};
}

// Both start at -1, which the callers' tests for figures above 0 treat as unknown.
struct DiskFigures {
    qint64 size = -1;
    qint64 free = -1;
};

std::optional<DiskFigures> readDisk()
{
    struct statvfs figures {};
    if (statvfs(QFile::encodeName(AppFolders::dataRoot()).constData(), &figures) != 0)
        return std::nullopt;
    // f_blocks and f_bavail count units of f_frsize: with 4096-byte fragments, 1,000,000 blocks
    // are 4,096,000,000 bytes. f_bavail leaves out space reserved for privileged users, so used
    // space derived from it includes that reserve.
    const auto fragment = qint64(figures.f_frsize);
    return DiskFigures{qint64(figures.f_blocks) * fragment, qint64(figures.f_bavail) * fragment};
}

// Width and height are compared in order, so 1136 by 640 does not match 640 by 1136.
bool sameSize(const QSizeF& a, double width, double height)
{
    return qFuzzyCompare(a.width(), width) && qFuzzyCompare(a.height(), height);
}

double longerSide()
{
    const QRectF bounds = UIScreen::mainScreen().bounds();
    return qMax(bounds.width(), bounds.height());
}

// Percent of part in whole in 64-bit integer arithmetic; none unless above 0.
QString percentText(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return {};
    // The division truncates: 1 of 3 gives 33, while 5 of 1000 gives 0 and so empty text. part
    // must stay below about 9.2e16 for the product to fit.
    const qint64 percent = part * 100 / whole;
    if (percent <= 0)
        return {};
    return QString::asprintf("%.f%%", double(percent));
}

} // namespace

// --- Memory.

double totalMemory(const DeviceFacts&)
{
    // Multiplied as doubles so that the product cannot overflow a long. A failing sysconf answers
    // -1, which leaves a rounded figure not above 0 and so ends as not found.
    const double bytes = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    return roundedTotalMemory(bytes);
}

double availableMemory(const DeviceFacts&)
{
    // No free memory is a valid reading, so zero is let through here, while the other entries must
    // be above 0.
    return meminfoFigure(QStringLiteral("MemFree"), false);
}

// Sums three entries in KiB before converting, so a zero in one is fine as long as the sum is
// above 0. One missing entry makes the whole figure unknown rather than too small.
double usedMemory(const DeviceFacts&)
{
    const QHash<QString, qint64> info = readMeminfo();
    const QStringList parts{QStringLiteral("Active"), QStringLiteral("Inactive"), QStringLiteral("Unevictable")};
    qint64 used = 0;
    for (const QString& part : parts) {
        const qint64 kib = info.value(part, -1);
        if (kib < 0)
            return kNotFoundDouble;
        used += kib;
    }
    return mebibytesOfKiB(used, true);
}

double activeMemory(const DeviceFacts&)
{
    return meminfoFigure(QStringLiteral("Active"), true);
}

double inactiveMemory(const DeviceFacts&)
{
    return meminfoFigure(QStringLiteral("Inactive"), true);
}

double wireMemory(const DeviceFacts&)
{
    return meminfoFigure(QStringLiteral("Unevictable"), true);
}

double purgableMemory(const DeviceFacts&)
{
    return meminfoFigure(QStringLiteral("Inactive(file)"), true);
}

// --- Network.

QString wiFiIPAddress(const DeviceFacts&) { return interfaceAddress(wifiName()); }
QString cellIPAddress(const DeviceFacts&) { return interfaceAddress(cellName()); }
QString wiFiNetmaskAddress(const DeviceFacts&) { return interfaceNetmask(wifiName()); }
QString cellNetmaskAddress(const DeviceFacts&) { return interfaceNetmask(cellName()); }
QString wiFiMACAddress(const DeviceFacts&) { return interfaceMac(wifiName()); }
QString cellMACAddress(const DeviceFacts&) { return interfaceMac(cellName()); }

QString wiFiBroadcastAddress(const DeviceFacts& device)
{
    return broadcastAddress(wiFiIPAddress(device), wiFiNetmaskAddress(device));
}

QString cellBroadcastAddress(const DeviceFacts& device)
{
    return broadcastAddress(cellIPAddress(device), cellNetmaskAddress(device));
}

// Connected means here that the configured interface has an IPv4 address; no traffic is tried.
bool connectedToWiFi(const DeviceFacts& device) { return !wiFiIPAddress(device).isEmpty(); }
bool connectedToCellNetwork(const DeviceFacts& device) { return !cellIPAddress(device).isEmpty(); }

QString currentIPAddress(const DeviceFacts& device)
{
    // Wi-Fi wins when both interfaces have an address. The interface is read once for the test and
    // again for the answer, so the answer can still be empty if the address goes in between.
    if (connectedToWiFi(device))
        return wiFiIPAddress(device);
    if (connectedToCellNetwork(device))
        return cellIPAddress(device);
    return {};
}

QString currentMACAddress(const DeviceFacts& device)
{
    if (connectedToWiFi(device))
        return wiFiMACAddress(device);
    if (connectedToCellNetwork(device))
        return cellMACAddress(device);
    return {};
}

// --- Carrier.

QString carrierName(const DeviceFacts&) { return {}; }
QString carrierMobileCountryCode(const DeviceFacts&) { return {}; }
QString carrierMobileNetworkCode(const DeviceFacts&) { return {}; }
QString carrierISOCountryCode(const DeviceFacts&) { return {}; }
bool carrierAllowsVOIP(const DeviceFacts&) { return false; }
QString carrierCurrentRadioAccessTechnology(const DeviceFacts&) { return {}; }

QString carrierCountry(const DeviceFacts&)
{
    // Taken from the default locale, not from a mobile network: a locale for Germany answers DE.
    return QLocale::territoryToCode(QLocale().territory());
}

// --- Battery.

bool charging(const DeviceFacts&) { return isChargingStatus(batteryStatus()); }
bool fullyCharged(const DeviceFacts&) { return isFullStatus(batteryStatus()); }

// --- Disk.

qint64 longDiskSpace(const DeviceFacts&)
{
    const std::optional<DiskFigures> disk = readDisk();
    return disk && disk->size > 0 ? disk->size : kNotFound;
}

qint64 longFreeDiskSpace(const DeviceFacts&)
{
    const std::optional<DiskFigures> disk = readDisk();
    return disk && disk->free > 0 ? disk->free : -1;
}

QString totalDiskSpace(const DeviceFacts&)
{
    const std::optional<DiskFigures> disk = readDisk();
    return disk && disk->size > 0 ? formatMemory(disk->size) : QString();
}

QString freeDiskSpace(const DeviceFacts&, bool inPercent)
{
    const DiskFigures disk = readDisk().value_or(DiskFigures{});
    return freeSpaceText(disk.size, disk.free, inPercent);
}

QString usedDiskSpace(const DeviceFacts&, bool inPercent)
{
    const DiskFigures disk = readDisk().value_or(DiskFigures{});
    return usedSpaceText(disk.size, disk.free, inPercent);
}

// --- Identity.

QString userName(const DeviceFacts& device) { return cleanedDeviceName(device.name()); }
QString userModel(const DeviceFacts& device) { return withoutFirstSpace(device.model()); }
QString userLocalizedModel(const DeviceFacts& device) { return withoutFirstSpace(device.model()); }
QString userSystemName(const DeviceFacts&) { return withoutFirstSpace(QSysInfo::kernelType()); }
QString userSystemVersion(const DeviceFacts& device) { return device.systemVersion(); }
QString userUniqueIdentifier(const DeviceFacts& device) { return device.identifierForVendor(); }
QString userMachine(const DeviceFacts&) { return QSysInfo::currentCpuArchitecture(); }

QString userSystemInfo()
{
    const DeviceFacts& device = DeviceFacts::currentDevice();
    return QStringLiteral("iOS_%1_%2").arg(userModel(device), userSystemVersion(device));
}

QString phoneName()
{
    // The first matching screen class gives the suffix; on other screens it stays empty and the
    // model stands alone. A model "iPhone" on a 750 by 1334 screen gives "iPhone6".
    QString suffix;
    if (isPhone5())
        suffix = QStringLiteral("5");
    else if (isPhone6())
        suffix = QStringLiteral("6");
    else if (isPhone6Plus())
        suffix = QStringLiteral("6Plus");
    return userLocalizedModel(DeviceFacts::currentDevice()) + suffix;
}

// --- Screen class and version. The client always runs as a phone.

bool isPad()
{
    // The idiom never changes while the process runs; the client is laid out as a phone.
    static const bool kPad = false;
    return kPad;
}

// Tests for a longer side of 480, so it is not the opposite of isPad(): both are false on a screen
// whose longer side is 736.
bool isPhone() { return !isPad() && qFuzzyCompare(longerSide(), 480.0); }
bool isPhone5() { return !isPad() && sameSize(UIScreen::mainScreen().currentModeSize(), 640, 1136); }
bool isPhone6() { return !isPad() && sameSize(UIScreen::mainScreen().currentModeSize(), 750, 1334); }
bool isPhone6Plus() { return !isPad() && qFuzzyCompare(longerSide(), 736.0); }
bool isIOS7Later() { return versionAtLeast(AppConfig::shared().systemVersion(), 7.0f); }
bool isIOS8Later() { return versionAtLeast(AppConfig::shared().systemVersion(), 8.0f); }

// --- Arithmetic and formats.

double roundedTotalMemory(double bytes)
{
    // Rounds to the nearest multiple of 256 MiB, halves upward: 3900 MiB has remainder 60 and
    // becomes 3840, 4000 has remainder 160 and becomes 4096. Below 128 MiB the result is 0, which
    // answers not found.
    const auto mib = qint64(bytes / kMiB);
    const qint64 remainder = mib % kMemoryStep;
    const qint64 rounded = mib - remainder + (remainder >= kMemoryStep / 2 ? kMemoryStep : 0);
    return rounded > 0 ? double(rounded) : kNotFoundDouble;
}

double mebibytesOfKiB(qint64 kib, bool mustBePositive)
{
    if (kib < 0 || (mustBePositive && kib == 0))
        return kNotFoundDouble;
    return double(kib) / 1024.0;
}

// Keeps the first number after the colon and drops the unit: "MemFree: 2048 kB" stores 2048 under
// MemFree. Lines without a name, colon or number are skipped, and a repeated name keeps its last
// value.
QHash<QString, qint64> parseMeminfo(const QByteArray& text)
{
    QHash<QString, qint64> entries;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> value = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 number = value.value(0).toLongLong(&ok);
        if (ok)
            entries.insert(QString::fromLatin1(line.left(colon)), number);
    }
    return entries;
}

QString broadcastAddress(const QString& address, const QString& netmask)
{
    const QStringList addressParts = address.split(u'.');
    const QStringList maskParts = netmask.split(u'.');
    if (address.isEmpty() || netmask.isEmpty() || addressParts.size() != 4 || maskParts.size() != 4)
        return {};
    quint32 a = 0;
    quint32 m = 0;
    for (int i = 0; i < 4; ++i) {
        a = (a << 8) | (addressParts.at(i).toUInt() & 0xFF);
        m = (m << 8) | (maskParts.at(i).toUInt() & 0xFF);
    }
    // Sets the host bits, those clear in the mask: an address octet of 10 under a mask octet of
    // 240 becomes 10 | 15 = 15.
    const quint32 b = a | ~m;
    return QString::asprintf("%u.%u.%u.%u", (b >> 24) & 0xFF, (b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF);
}

QString macText(const QByteArray& bytes)
{
    if (bytes.size() != kMacLength)
        return {};
    // Unsigned bytes are needed: a signed 0xAB would widen to a negative int and print as
    // FFFFFFAB.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

QString formatMemory(qint64 bytes)
{
    // Units are powers of 1024: 1,610,612,736 bytes give "1.50 GB" and 1,572,864 give "1.50 MB".
    // Smaller and negative counts are written out in bytes, as in "1,000 bytes".
    const double b = double(bytes);
    if (b / kGiB >= 1)
        return QString::asprintf("%.2f GB", b / kGiB);
    if (b / kMiB >= 1)
        return QString::asprintf("%.2f MB", b / kMiB);
    return formattedMemory(bytes) + QStringLiteral(" bytes");
}

QString formattedMemory(qint64 bytes)
{
    // Negating after the conversion to unsigned also works for the smallest qint64, whose positive
    // value a qint64 cannot hold.
    const QString digits = QString::number(bytes < 0 ? -qulonglong(bytes) : qulonglong(bytes));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of 3: 1234567 gets one
        // before the 2 and one before the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return bytes < 0 ? u'-' + grouped : grouped;
}

QString freeSpaceText(qint64 size, qint64 free, bool inPercent)
{
    if (free <= 0)
        return {};
    return inPercent ? percentText(free, size) : formatMemory(free);
}

QString usedSpaceText(qint64 size, qint64 free, bool inPercent)
{
    // Used and free percentages are truncated separately and need not add up to 100: size 3 with 1
    // free gives 66% used and 33% free.
    if (size <= 0 || free <= 0 || size - free <= 0)
        return {};
    const qint64 used = size - free;
    return inPercent ? percentText(used, size) : formatMemory(used);
}

bool versionAtLeast(const QString& versionText, float version)
{
    static const QRegularExpression kLeadingNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    // Only the leading number counts: "10.3.1" is read as 10.3. Text without one counts as 0,
    // which is below the versions asked for above.
    const QRegularExpressionMatch match = kLeadingNumber.match(versionText);
    const float value = match.hasMatch() ? match.captured(0).trimmed().toFloat() : 0.0f;
    return value >= version;
}

QString cleanedDeviceName(const QString& name)
{
    QString cleaned = name;
    // Removes one occurrence per call, which is why the straight quote is listed twice, for the
    // opening and the closing one. The name "My Phone 2" in straight quotes becomes MyPhone 2;
    // later spaces stay.
    const auto removeFirst = [&cleaned](const QString& piece) {
        const qsizetype at = cleaned.indexOf(piece);
        if (at >= 0)
            cleaned.remove(at, piece.size());
    };
    removeFirst(QStringLiteral("“"));
    removeFirst(QStringLiteral("”"));
    removeFirst(QStringLiteral("\""));
    removeFirst(QStringLiteral("\""));
    removeFirst(QStringLiteral(" "));
    return cleaned;
}

QString withoutFirstSpace(const QString& text)
{
    QString result = text;
    const qsizetype at = result.indexOf(u' ');
    if (at >= 0)
        result.remove(at, 1);
    return result;
}

bool isChargingStatus(const QString& status)
{
    // A full battery counts as charging too, so charging() and fullyCharged() can both be true.
    // The match is exact, so "Discharging" and an empty status answer false.
    return status == QLatin1String("Charging") || status == QLatin1String("Full");
}

bool isFullStatus(const QString& status)
{
    return status == QLatin1String("Full");
}

} // namespace UIDeviceBriefingExtension
