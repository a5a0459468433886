/*
 * Translates contacts between the device address book, the answer of the card recognition and the
 * app's own ZQNewContactGetResult, and checks the permissions this needs. Both ways in start from
 * ownedRecord and send each number through a cleaning step to fileNumber, which files it as mobile
 * or landline. The way out, setPerson, splits those joined fields again, so both directions depend
 * on the same ";" separator. For cards, dictionaryPic prepares the request and getContactPicture
 * reads the reply. The permission checks only report a state, and showAlert tells the user which
 * setting to change.
 */
#include "kits/addressbook/ZQAdressBook.h"

#include "device/ABAddressBook.h"
#include "device/CameraDevice.h"
#include "foundation/AppConfig.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/UIDeviceBriefingExtension.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "ui/UIAlertView.h"
#include "ui/UIImage.h"
#include "ui/UIImagePickerController.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kJoin = QStringLiteral(";");
// The three leading digits and eight further ones that isMobile asks for, without any prefix.
constexpr int kMobileLength = 11;

// A text counts when it is there and not empty (decoded JSON nulls read as empty).
bool present(const QString& text) { return !text.isEmpty(); }

// "a" and then "b" give "a;b". Callers leave out empty values first, as one would add a stray ";"
// that setPerson later splits into an empty entry.
void append(QString& joined, const QString& value)
{
    joined = joined.isEmpty() ? value : joined + kJoin + value;
}

std::shared_ptr<ZQNewContactGetResult> ownedRecord()
{
    auto record = std::make_shared<ZQNewContactGetResult>();
    // The account is created up front because getContact and getContactPicture set its name
    // without checking for null.
    record->setAccountID(std::make_shared<ZQCustomerRequestModel>());
    auto owner = std::make_shared<ZQContactModel>();
    // With nobody logged in the record still gets an owner, but one without ID, avatar or mobile.
    if (const auto user = TarnUserManager::shareUserManager().getLoginUser()) {
        owner->setID(user->ID());
        owner->setAvatar(user->Avatar());
        owner->setMobile(user->Mobile());
    }
    record->setOwnerID(owner);
    return record;
}

void fileNumber(ZQNewContactGetResult& record, const QString& number)
{
    if (!present(number))
        return;
    // The kind is decided on the cleaned number, and further numbers are joined to those already
    // in the field. A leading 0 counts as part of a mobile, so "013800000000" goes to Mobile with
    // its 0 kept.
    QString field = ZQAdressBook::isMobile(number) ? record.Mobile() : record.Phone();
    append(field, number);
    if (ZQAdressBook::isMobile(number))
        record.setMobile(field);
    else
        record.setPhone(field);
}

// The items of a list member of the card answer, as texts ("text" members)
// or as their detail records ("structured" members).
QStringList textItems(const ListPtr& list)
{
    QStringList items;
    if (!list)
        return items;
    for (const QVariant& element : *list)
        if (const auto item = recordCast<ZQScanPersonItemSModel>(element))
            items.append(item->item());
    return items;
}

QList<std::shared_ptr<ZQScanItemDetailModel>> detailItems(const ListPtr& list)
{
    QList<std::shared_ptr<ZQScanItemDetailModel>> items;
    if (!list)
        return items;
    for (const QVariant& element : *list) {
        const auto item = recordCast<ZQScanPersonItemAModel>(element);
        // An element of another type leaves a null in the list, so callers test each item before
        // using it.
        items.append(item ? item->item() : nullptr);
    }
    return items;
}

QString firstPresent(const QStringList& items)
{
    for (const QString& item : items)
        if (present(item))
            return item;
    return QString();
}

QString removed(QString text, const QStringList& parts)
{
    for (const QString& part : parts)
        text.remove(part);
    return text;
}

} // namespace

// --- Address book -----------------------------------------------------------------

void ZQAdressBook::isOpenAddressBook(QObject* context, AccessAnswer completion)
{
    // Without a completion the access request is not made at all.
    if (!completion)
        return;
    // The answer is turned round here: the address book reports granted, the completion receives
    // refused.
    ABAddressBook().requestAccess(context, [completion = std::move(completion)](bool granted) { completion(!granted); });
}

QString ZQAdressBook::withoutCountryPrefix(const QString& number)
{
    for (const QString& prefix : {QStringLiteral("+86"), QStringLiteral("0086"), QStringLiteral("86")}) {
        if (!number.startsWith(prefix))
            continue;
        const QString rest = number.mid(prefix.size());
        // The prefix goes only when a bare mobile remains: "+8613800000000" becomes "13800000000",
        // while "8601012345" stays whole. The length test is needed because isMobile also accepts
        // prefixed numbers, so a 12-digit rest such as "013800000000" would pass it alone.
        if (rest.size() == kMobileLength && isMobile(rest))
            return rest;
    }
    return number;
}

// A comma, the dialling pause, is stored as "P": "(010)1234-5678,9" becomes "01012345678P9". The
// prefix is checked last, since brackets or hyphens would hide a mobile from the pattern.
QString ZQAdressBook::personPhone(const QString& number)
{
    QString cleaned = removed(number, {QStringLiteral("-"), QStringLiteral("("), QStringLiteral(")")});
    cleaned.replace(QLatin1Char(','), QLatin1Char('P'));
    return withoutCountryPrefix(cleaned);
}

QString ZQAdressBook::cardPhone(const QString& number)
{
    // Unlike personPhone this keeps hyphens, and the extension mark of printed cards becomes "P":
    // "010-12345678转9" turns into "010-12345678P9".
    QString cleaned = removed(number, {QStringLiteral("("), QStringLiteral(")")});
    cleaned.replace(QStringLiteral("转"), QStringLiteral("P"));
    return withoutCountryPrefix(cleaned);
}

std::shared_ptr<ZQNewContactGetResult> ZQAdressBook::getContact(const ABPerson& person)
{
    auto record = ownedRecord();
    // Family name first and no space between, as Chinese names are written.
    record->setName(person.lastName + person.firstName);
    if (present(person.organization))
        record->AccountID()->setName(person.organization);
    // Month and day only: an address-book birthday's year is not the contact's.
    if (person.birthday && person.birthday->isValid())
        record->setBirthDate(QStringLiteral("%1月%2日")
                                 .arg(person.birthday->month(), 2, 10, QLatin1Char('0'))
                                 .arg(person.birthday->day(), 2, 10, QLatin1Char('0')));
    QString emails;
    for (const ABLabeledValue& email : person.emails)
        if (present(email.value))
            append(emails, email.value);
    if (!emails.isEmpty())
        record->setEmail(emails);
    for (const ABPostalAddress& address : person.addresses) {
        // The parts run from the largest to the smallest, and state and city get their suffixes
        // here: "广东", "深圳" and a street give "广东省深圳市" followed by the street. The field is set
        // once per address, so with several the last one stays.
        QString text;
        if (present(address.country))
            text += address.country;
        if (present(address.state))
            text += address.state + QStringLiteral("省");
        if (present(address.city))
            text += address.city + QStringLiteral("市");
        if (present(address.street))
            text += address.street;
        record->setAddress(text);
    }
    for (const ABInstantMessage& message : person.instantMessages)
        if (message.service == QLatin1String("QQ"))
            record->setQQ(message.username);
    for (const ABLabeledValue& phone : person.phones)
        fileNumber(*record, personPhone(phone.value));
    if (!person.imageData.isEmpty())
        record->setFile(person.imageData);
    return record;
}

void ZQAdressBook::setPerson(const std::shared_ptr<ZQNewContactGetResult>& record)
{
    if (!record)
        return;
    // The lambda shares ownership of the record, so it outlives the wait for the user's answer.
    // The null context ties the request to no object, and saving can go on after the form has
    // closed.
    isOpenAddressBook(nullptr, [record](bool refused) {
        if (refused) {
            (new UIAlertView(QString(), QString::fromUtf8(kRefusedSaveMessage), nullptr, QStringLiteral("知道了")))
                ->show();
            return;
        }
        ABPerson person;
        // The whole name goes into the family name, as the record does not keep its parts apart.
        // getContact joins family and given name, so it reads back unchanged.
        if (present(record->Name()))
            person.lastName = record->Name();
        if (const auto account = record->AccountID(); account && present(account->Name()))
            person.organization = account->Name();
        if (present(record->Phone()))
            for (const QString& number : record->Phone().split(kJoin))
                person.phones.append({QString::fromLatin1(ABLabel::kPhoneMain), number});
        if (present(record->Mobile()))
            for (const QString& number : record->Mobile().split(kJoin))
                person.phones.append({QString::fromLatin1(ABLabel::kPhoneMobile), number});
        if (present(record->BirthDate())) {
            // A leap year, so that 02月29日 is a day too; the year means nothing.
            const QDate day = QDate::fromString(QStringLiteral("2000年") + record->BirthDate(),
                                                QStringLiteral("yyyy年MM月dd日"));
            // The text must have the form getContact writes, such as "02月29日". Anything else gives
            // an invalid date and the birthday is left out.
            if (day.isValid())
                person.birthday = day;
        }
        const QString work = QString::fromLatin1(ABLabel::kWork);
        // The record holds the address as one text, so it goes whole into the last member and the
        // parts before it stay empty.
        if (present(record->Address()))
            person.addresses.append({work, QString(), QString(), QString(), record->Address()});
        if (present(record->QQ()))
            person.instantMessages.append({work, QStringLiteral("QQ"), record->QQ()});
        if (present(record->Email()))
            for (const QString& email : record->Email().split(kJoin))
                person.emails.append({work, email});
        person.imageData = record->file();
        ABAddressBook book;
        book.addRecord(person);
        // A failed save is not reported, as the form goes on either way.
        book.save();
    });
}

// --- Business cards --------------------------------------------------------------

QVariantMap ZQAdressBook::dictionaryPic(const UIImage& picture, const QString&)
{
    const QByteArray jpeg = picture.jpegData(1.0);
    // The empty map is the failure signal: a caller looking up "data" finds no record there.
    if (jpeg.isEmpty())
        return QVariantMap();
    auto param = std::make_shared<ZQSaveListParamer>();
    auto files = ZQRecord::newList();
    files->append(jpeg);
    param->setFile(files);
    const AppConfig& config = AppConfig::shared();
    QUrlQuery query;
    const auto put = [&query](const char* key, const QString& value) {
        // QUrlQuery expects values that are already percent-encoded. Encoding them first turns a
        // "&" inside a value into "%26", so it cannot start a new item.
        query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    put("PIN", config.cardScanPin());
    put("user", config.cardScanUser());
    put("pass", config.cardScanPassword());
    put("lang", QStringLiteral("15"));
    // The size goes out in thousands of bytes, rounded down: 2345678 bytes give "2345".
    put("size", QString::number(jpeg.size() / 1000));
    put("json", QStringLiteral("1"));
    QUrl address(config.cardScanRoot() + QStringLiteral("/BCRService/BCR_VCF2"));
    address.setQuery(query);
    // The address is written fully encoded so that the escapes made above survive its trip as a
    // string. The keys "pic" and "data" are those ContactCreationMenu::setPicture reads.
    return QVariantMap{{QStringLiteral("pic"), address.toString(QUrl::FullyEncoded)},
                       {QStringLiteral("data"), recordVariant(param)}};
}

std::shared_ptr<ZQNewContactGetResult> ZQAdressBook::getContactPicture(const std::shared_ptr<ZQScanPersonInfoResult>& info)
{
    auto record = ownedRecord();
    // A missing answer still returns a record with owner and blank account, never null, and
    // setNewContactData relies on that.
    if (!info)
        return record;
    if (const QString name = firstPresent(textItems(info->formatted_name())); present(name))
        record->setName(name);
    if (const QString title = firstPresent(textItems(info->title())); present(title))
        record->setTitle(title);
    for (const auto& item : detailItems(info->telephone()))
        if (item && present(item->number()))
            fileNumber(*record, cardPhone(item->number()));
    QString emails;
    for (const QString& email : textItems(info->email()))
        if (present(email))
            append(emails, email);
    if (!emails.isEmpty())
        record->setEmail(emails);
    // The first entry that mentions QQ wins. Upper-casing lets one pattern cover all spellings:
    // "qq:12345" becomes "QQ:12345" and then "12345".
    for (const QString& im : textItems(info->im())) {
        const QString upper = im.toUpper();
        if (upper.contains(QLatin1String("QQ"))) {
            record->setQQ(removed(upper, {QStringLiteral("QQ"), QStringLiteral(":")}));
            break;
        }
    }
    for (const QString& sns : textItems(info->sns())) {
        if (sns.contains(QStringLiteral("微信")) || sns.contains(QLatin1String("WECHAT"), Qt::CaseInsensitive)) {
            // The label is cut away piece by piece: "微信号:abc" becomes "号:abc", then ":abc", then
            // "abc".
            record->setWechat(removed(sns, {QStringLiteral("微信"), QStringLiteral("号"), QStringLiteral(":")}));
            break;
        }
    }
    if (const QStringList roles = textItems(info->role()); !roles.isEmpty())
        record->setDept(roles.first());
    for (const auto& item : detailItems(info->label()))
        if (item && present(item->address())) {
            // The replacement works on a copy, so the card answer keeps its line breaks while the
            // record gets a single line.
            record->setAddress(QString(item->address()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            break;
        }
    const auto organizations = detailItems(info->organization());
    // Name and unit are searched in separate passes, so they may come from different organization
    // entries when the first lacks one of them.
    for (const auto& item : organizations)
        if (item && present(item->name())) {
            record->AccountID()->setName(item->name());
            break;
        }
    // A unit names the department better than a role; without one the role stays.
    for (const auto& item : organizations)
        if (item && present(item->unit())) {
            record->setDept(item->unit());
            break;
        }
    return record;
}

bool ZQAdressBook::isMobile(const QString& text)
{
    // The anchors make the pattern cover the whole text, so a number with an extension or a hyphen
    // is no mobile. "13800000000" and "8613800000000" match, but "+8613800000000" does not, which
    // is why the cleaning steps strip that prefix first. The expression is static and so built
    // once.
    static const QRegularExpression mobile(
        QStringLiteral("\\A(0|86|17951)?(13[0-9]|15[0-9]|17[0-9]|18[0-9]|14[0-9])[0-9]{8}\\z"));
    return mobile.match(text).hasMatch();
}

// --- Device --------------------------------------------------------------------

bool ZQAdressBook::isCamera()
{
    return UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::Camera);
}

bool ZQAdressBook::isCameraPermission()
{
    const auto status = CameraDevice::authorizationStatus();
    // Any status but these two passes, including that of a user who has not been asked yet.
    return status != CameraDevice::Restricted && status != CameraDevice::Denied;
}

bool ZQAdressBook::isPhotoLibraryAvailable()
{
    return UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::PhotoLibrary);
}

QString ZQAdressBook::alertMessage(int kind)
{
    // 1 is the camera, 2 the address book and 3 the photo library. Another kind gives an empty
    // text, which showAlert would still display.
    switch (kind) {
    case 1:
        return QStringLiteral("请在iPhone的“设置－隐私－相机”选项中，允许Corvane营销访问你的手机相机。");
    case 2:
        return QStringLiteral("请在iPhone的“设置－隐私－通讯录”选项中，允许Corvane营销访问你的通讯录。");
    case 3:
        return QStringLiteral("请在iPhone的“设置－隐私－相册”选项中，允许Corvane营销访问你的手机相册。");
    default:
        return QString();
    }
}

void ZQAdressBook::showAlert(int kind)
{
    const QString message = alertMessage(kind);
    // Apps can open their own settings page only from iOS 8 on, so older systems get the message
    // with a single button.
    if (!UIDeviceBriefingExtension::versionAtLeast(AppConfig::shared().systemVersion(), 8.0f)) {
        (new UIAlertView(QString(), message, nullptr, QStringLiteral("确定")))->show();
        return;
    }
    // The shared permission alerts' delegate opens the settings on "去设置".
    auto* alert = new UIAlertView(QString(), message, &UIAlterUtil::sharedManager(), QStringLiteral("确定"),
                                  {QStringLiteral("去设置")});
    // The delegate is shared between alerts, and the tag marks this one as a permission alert. It
    // is set before showing, so it is in place when a button is pressed.
    alert->setTag(UIAlterUtil::kPermissionAlertTag);
    alert->show();
}
