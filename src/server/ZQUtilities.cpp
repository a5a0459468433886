/*
 * Gathers stateless helpers over the toolkit, the user defaults and the sandbox files. Several
 * build on one another: the phone check cleans its text first, the two property list readers share
 * one lookup, and the device description combines device facts with stored defaults. Lasting data
 * lives in the defaults store and the Documents folder. The phone and code checks show a toast
 * when they refuse, so calling one has a visible effect.
 */
#include "server/ZQUtilities.h"

#include "device/DeviceFacts.h"
#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "server/VersionQuery.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/PropertyList.h"
#include "toolkit/data/ReplyDecoding.h"
#include "toolkit/data/SandboxFile.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIApplication.h"

#include <QJsonDocument>
#include <QUrl>

AppContext* ZQUtilities::appDelegate() { return Utils::appDelegate(); }

void ZQUtilities::gotoUpdateAppPage(const QString& address)
{
    UIApplication::sharedApplication().openURL(QUrl(address), UIApplication::URLKind::Web);
}

void ZQUtilities::needVersionUpdate(QObject* context, std::function<void(bool newer)> done)
{
    VersionQuery::ask(context, std::move(done));
}

QString ZQUtilities::removeSpaceAndNewline(const QString& text)
{
    // White space and line breaks (QChar::isSpace) at both ends, then every
    // plain space.
    return text.trimmed().remove(u' ');
}

bool ZQUtilities::checkMobileNum(const QString& text)
{
    constexpr qsizetype kMobileLength = 11;
    // "123 4567 8901" has 13 characters as typed and 11 once cleaned, so it passes. The caller's
    // text stays as it was and must be cleaned again before the number is used.
    const QString cleaned = removeSpaceAndNewline(text);
    if (cleaned.size() == kMobileLength)
        return true;
    HudToast::showError(cleaned.isEmpty() ? QStringLiteral("请输入手机号")
                                          : QStringLiteral("手机号格式不正确"));
    return false;
}

bool ZQUtilities::verifyUnicode(const QString& text)
{
    constexpr qsizetype kCodeLength = 4;
    if (text.isEmpty())
        HudToast::showError(QStringLiteral("请输入验证码"));
    else if (text.size() != kCodeLength)
        HudToast::showError(QStringLiteral("你输入的验证码位数不对"));
    // The text is measured as typed, without the cleaning the phone check does: "1234" passes,
    // while "1234 " has 5 characters and is refused.
    return text.size() == kCodeLength;
}

namespace {

std::weak_ordering localeOrder(const QString& a, const QString& b)
{
    // Only the sign of the result has a meaning. Zero becomes equivalent rather than equal, since
    // differing texts may rank the same.
    const int order = QString::localeAwareCompare(a, b);
    return order < 0   ? std::weak_ordering::less
           : order > 0 ? std::weak_ordering::greater
                       : std::weak_ordering::equivalent;
}

QString nameOf(const RecordPtr& person)
{
    // A null record counts as an empty name, so a list with gaps can be sorted without
    // dereferencing null.
    return person ? person->property("Name").toString() : QString();
}

} // namespace

std::weak_ordering ZQUtilities::teamMemberUsersSort(const RecordPtr& a, const RecordPtr& b, void*)
{
    return localeOrder(nameOf(a), nameOf(b));
}

std::weak_ordering ZQUtilities::sortByContactID(const QString& a, const QString& b, void*)
{
    return localeOrder(a, b);
}

namespace {

constexpr char kPlistSuffix[] = ".plist";
constexpr char kPlistResourceFolder[] = "data";

// The property list "<name>.plist": the Documents copy, else the resource.
QVariant readPlist(const QString& name)
{
    const QString file = name + QLatin1String(kPlistSuffix);
    std::optional<QByteArray> bytes =
        SandboxFile::GetDataForPath(SandboxFile::GetPathForDocuments(file));
    // The resource is consulted only when the Documents copy yields no bytes; a copy that is there
    // but cannot be parsed does not fall back to it.
    if (!bytes)
        bytes = SandboxFile::GetDataForResource(file, QString::fromLatin1(kPlistResourceFolder));
    return bytes ? PropertyList::fromXmlData(*bytes) : QVariant();
}

} // namespace

std::optional<QVariantList> ZQUtilities::getArrayWithPlistName(const QString& name)
{
    const QVariant value = readPlist(name);
    // Tested before converting, because toList() gives an empty list for a value it cannot
    // convert, which would look like a file holding an empty list.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value.toList();
}

std::optional<QVariantMap> ZQUtilities::getDictionaryWithPlistName(const QString& name)
{
    const QVariant value = readPlist(name);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

bool ZQUtilities::writeDictionary(const QVariantMap& dictionary, const QString& toPlistFileWithName)
{
    const QString file = toPlistFileWithName + QLatin1String(kPlistSuffix);
    const QString path = SandboxFile::GetPathForDocuments(file);
    if (path.isNull())
        return false;
    // The list must already exist in one of the two places, but the write goes to Documents either
    // way. The first write of a list known only as a resource thus creates the copy that readPlist
    // prefers from then on.
    const bool known = SandboxFile::IsFileExists(path) ||
                       SandboxFile::IsFileExists(SandboxFile::GetPathForResource(
                           file, QString::fromLatin1(kPlistResourceFolder)));
    return known && SandboxFile::WriteFileDictionary(dictionary, path);
}

QByteArray ZQUtilities::toJSONData(const QVariant& object)
{
    return Utils::toJSONData(object);
}

QString ZQUtilities::toJSONString(const QVariant& object)
{
    const QByteArray json = toJSONData(object);
    return json.isNull() ? QString() : QString::fromUtf8(json);
}

QVariant ZQUtilities::dictionaryWithResponseObject(const QByteArray& data)
{
    return ReplyDecoding::parseJson(data);
}

bool ZQUtilities::validateValueIsNotEmpty(const QVariant& value)
{
    // Qt represents a JSON null as a valid variant holding nullptr, so isValid() alone would let
    // it pass.
    return value.isValid() && !value.isNull();
}

QVariant ZQUtilities::getValue(const QString& key)
{
    const QVariant value = UserDefaults::standard().objectForKey(key);
    // The fallback is text, not a number, and a caller cannot tell it from a stored "0".
    return value.isValid() ? value : QVariant(QStringLiteral("0"));
}

bool ZQUtilities::boolForKey(const QString& key)
{
    return UserDefaults::standard().boolForKey(key);
}

qint64 ZQUtilities::integerForKey(const QString& key)
{
    return UserDefaults::standard().integerForKey(key);
}

void ZQUtilities::setInteger(qint64 value, const QString& forKey)
{
    // The value has to be set before synchronize(), or the write to disk would miss it.
    UserDefaults::standard().setInteger(forKey, value);
    UserDefaults::standard().synchronize();
}

void ZQUtilities::setBool(bool value, const QString& forKey)
{
    UserDefaults::standard().setBool(forKey, value);
    UserDefaults::standard().synchronize();
}

QVariantMap ZQUtilities::deviceInfo()
{
    const DeviceFacts& device = DeviceFacts::currentDevice();
    // An identifier that was never stored appears as "0", so all four keys are present in every
    // result.
    return {
        {QStringLiteral("owner"), device.name()},
        {QStringLiteral("type"), device.model()},
        {QStringLiteral("deviceid"), getValue(QStringLiteral("deviceid")).toString()},
        {QStringLiteral("devicetoken"), getValue(QStringLiteral("devicetoken")).toString()},
    };
}

QString ZQUtilities::deviceInfoString()
{
    return DebugLog::describe(deviceInfo());
}
