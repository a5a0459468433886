#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <limits>

class DeviceFacts;

// Read-only facts about the device: memory, the addresses of the Wi-Fi and
// cellular interfaces, carrier, battery, disk space, identity texts, the
// screen class and the system version. Read from Linux's own sources
// (/proc/meminfo, the interface list, statvfs, /sys/class/power_supply); the
// two interface names are settings of AppConfig. A text result that would
// be empty is "none": the empty text. Nothing is cached but the pad answer.
//
// The operations on the device take it as first argument; the arithmetic
// and the formats are pure functions below them. Any thread.
namespace UIDeviceBriefingExtension {

// The not-found marker of the memory and disk figures.
constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

// --- Memory, in MiB.
// Physical memory rounded to a multiple of 256 MiB; the marker when unknown.
double totalMemory(const DeviceFacts& device);
double availableMemory(const DeviceFacts& device);   // free
double usedMemory(const DeviceFacts& device);        // active + inactive + wired
double activeMemory(const DeviceFacts& device);
double inactiveMemory(const DeviceFacts& device);
double wireMemory(const DeviceFacts& device);        // pages that are never paged out
double purgableMemory(const DeviceFacts& device);    // clean cache that can be dropped

// --- Network (IPv4).
QString wiFiIPAddress(const DeviceFacts& device);
QString cellIPAddress(const DeviceFacts& device);
QString wiFiNetmaskAddress(const DeviceFacts& device);
QString cellNetmaskAddress(const DeviceFacts& device);
QString wiFiBroadcastAddress(const DeviceFacts& device);
QString cellBroadcastAddress(const DeviceFacts& device);
QString wiFiMACAddress(const DeviceFacts& device);
QString cellMACAddress(const DeviceFacts& device);
bool connectedToWiFi(const DeviceFacts& device);
bool connectedToCellNetwork(const DeviceFacts& device);
QString currentIPAddress(const DeviceFacts& device);
QString currentMACAddress(const DeviceFacts& device);

// --- Carrier. A desktop has no cellular provider: the texts are none and
// VoIP is not allowed. The country is the one of the user's locale.
QString carrierName(const DeviceFacts& device);
QString carrierMobileCountryCode(const DeviceFacts& device);
QString carrierMobileNetworkCode(const DeviceFacts& device);
QString carrierISOCountryCode(const DeviceFacts& device);
bool carrierAllowsVOIP(const DeviceFacts& device);
QString carrierCurrentRadioAccessTechnology(const DeviceFacts& device);
QString carrierCountry(const DeviceFacts& device);

// --- Battery (the first battery of the power supplies; none: neither).
bool charging(const DeviceFacts& device);
bool fullyCharged(const DeviceFacts& device);

// --- Disk: the volume of the application's data folder.
qint64 longDiskSpace(const DeviceFacts& device);       // bytes; kNotFound when unknown
qint64 longFreeDiskSpace(const DeviceFacts& device);   // bytes; -1 when unknown
QString totalDiskSpace(const DeviceFacts& device);
QString freeDiskSpace(const DeviceFacts& device, bool inPercent);
QString usedDiskSpace(const DeviceFacts& device, bool inPercent);

// --- Identity.
QString userName(const DeviceFacts& device);
QString userModel(const DeviceFacts& device);
QString userLocalizedModel(const DeviceFacts& device);
QString userSystemName(const DeviceFacts& device);
QString userSystemVersion(const DeviceFacts& device);
QString userUniqueIdentifier(const DeviceFacts& device);
QString userMachine(const DeviceFacts& device);
// "iOS_<model>_<version>" of the current device.
QString userSystemInfo();
// The localised model with "5", "6" or "6Plus" for those screens.
QString phoneName();

// --- Screen class and system version of the current device.
bool isPad();
bool isPhone();
bool isPhone5();
bool isPhone6();
bool isPhone6Plus();
bool isIOS7Later();
bool isIOS8Later();

// --- The arithmetic and formats.
// Whole MiB of `bytes`, rounded to the nearest multiple of 256 (a remainder
// of 128 or more rounds up); the marker when that is not above 0.
double roundedTotalMemory(double bytes);
// MiB of a figure in KiB; the marker when it is unknown (negative) or, with
// `mustBePositive`, not above 0.
double mebibytesOfKiB(qint64 kib, bool mustBePositive);
// The entries of /proc/meminfo in KiB ("MemFree" → 123456).
QHash<QString, qint64> parseMeminfo(const QByteArray& text);
// address OR NOT netmask, dotted; none unless both are four-part texts.
QString broadcastAddress(const QString& address, const QString& netmask);
// Six bytes as "AA:BB:CC:DD:EE:FF"; none for any other length.
QString macText(const QByteArray& bytes);
// "1.50 GB", "2.00 MB" or "1,023 bytes".
QString formatMemory(qint64 bytes);
// Digits grouped by three with commas ("1,023").
QString formattedMemory(qint64 bytes);
// The disk texts from the volume's size and free space in bytes.
QString freeSpaceText(qint64 size, qint64 free, bool inPercent);
QString usedSpaceText(qint64 size, qint64 free, bool inPercent);
// The version text read as a number ("8.0.2" reads 8.0) is at least `version`.
bool versionAtLeast(const QString& versionText, float version);
// The device name without the first "“", the first "”", the first two '"'
// and the first space.
QString cleanedDeviceName(const QString& name);
// The text without its first space.
QString withoutFirstSpace(const QString& text);
// A power supply status ("Charging", "Full", "Discharging", ...).
bool isChargingStatus(const QString& status);
bool isFullStatus(const QString& status);

} // namespace UIDeviceBriefingExtension
