#pragma once

#include <QString>
#include <mutex>

// Facts about the device the client runs on, as the phone platform's device
// object gave them. The vendor identifier is generated once and kept in a
// file of the data folder's Library, so it survives logouts (which clear the
// user defaults) and new instances; only removing the data folder renews it.
// Thread-safe.
class DeviceFacts final {
public:
    DeviceFacts() = default;
    static DeviceFacts& currentDevice();

    // An upper-case UUID text such as "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    QString identifierForVendor() const;
    QString name() const;            // the machine's host name
    QString model() const;           // the machine's product name, "Linux" when unknown
    QString systemVersion() const;   // AppConfig::systemVersion()

    // The file that keeps the vendor identifier.
    static QString vendorIdentifierPath();

private:
    mutable std::mutex mutex_;
    mutable QString vendorIdentifier_;
    mutable QString vendorPath_;
};
