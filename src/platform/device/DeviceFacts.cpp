/*
 * Answers questions about the machine from the firmware's files, the system and the app's
 * configuration. The vendor identifier is the one fact with state: it is cached together with the
 * path it came from, read back from its file when the cache does not apply, and generated and
 * written when the file holds no usable one.
 */
#include "device/DeviceFacts.h"

#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/PrivateFile.h"

#include <QFile>
#include <QSysInfo>
#include <QUuid>

namespace {

const QString kVendorFileName = QStringLiteral("DeviceVendorIdentifier");
// The machine's product name as the firmware reports it.
constexpr const char* kProductNameFile = "/sys/class/dmi/id/product_name";

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Malformed or empty text parses to a null UUID, so a damaged file is treated like a missing one
// and gets a new identifier.
bool isIdentifier(const QString& text)
{
    return !QUuid::fromString(text).isNull();
}

} // namespace

DeviceFacts& DeviceFacts::currentDevice()
{
    static DeviceFacts device;
    return device;
}

QString DeviceFacts::vendorIdentifierPath()
{
    return AppFolders::library() + u'/' + kVendorFileName;
}

QString DeviceFacts::identifierForVendor() const
{
    // Held across the read, the generation and the write, so that two first callers cannot each
    // create a different identifier.
    std::lock_guard lock(mutex_);
    const QString path = vendorIdentifierPath();
    // Read again when the data folder moved (tests give each test its own).
    if (!vendorIdentifier_.isEmpty() && vendorPath_ == path && QFile::exists(path))
        return vendorIdentifier_;
    vendorPath_ = path;
    const std::optional<QByteArray> stored = PrivateFile::read(path);
    const QString text = stored ? QString::fromLatin1(*stored).trimmed() : QString();
    if (isIdentifier(text)) {
        // Only the returned text is put in capitals; a file in lower case is left as it is.
        vendorIdentifier_ = text.toUpper();
        return vendorIdentifier_;
    }
    vendorIdentifier_ = newIdentifier();
    // A failed write leaves the identifier for this run only; the next read tries again.
    PrivateFile::write(path, vendorIdentifier_.toLatin1());
    return vendorIdentifier_;
}

QString DeviceFacts::name() const
{
    return QSysInfo::machineHostName();
}

QString DeviceFacts::model() const
{
    QFile file(QString::fromLatin1(kProductNameFile));
    if (file.open(QIODevice::ReadOnly)) {
        // The trim removes the line's newline, and a blank name falls through to the default.
        const QString product = QString::fromUtf8(file.readLine(256)).trimmed();
        if (!product.isEmpty())
            return product;
    }
    return QStringLiteral("Linux");
}

QString DeviceFacts::systemVersion() const
{
    return AppConfig::shared().systemVersion();
}
