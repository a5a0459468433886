#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

struct ABPerson;
class UIImage;
class ZQNewContactGetResult;
class ZQScanPersonInfoResult;

// The address book, business cards and device checks of every screen that
// creates contacts. No state.
//
// Access to the address book is asked without blocking: the answer comes
// through a completion on the main thread. Phone numbers from a person or a
// card drop "-", "(" and ")" (a card's "转" and a person's "," become the
// pause "P"); a leading "+86", "0086" or "86" goes only when an 11-digit
// mobile number follows. The card service's PIN, user and password are
// AppConfig settings, sent in the service's query and never shown or logged.
class ZQAdressBook final {
public:
    ZQAdressBook() = delete;

    using AccessAnswer = std::function<void(bool refused)>;

    // Asks for access; `completion` gets YES when access is REFUSED, later,
    // on the main thread, while `context` lives.
    static void isOpenAddressBook(QObject* context, AccessAnswer completion);
    // The person as a contact record, owned by the signed-in user.
    static std::shared_ptr<ZQNewContactGetResult> getContact(const ABPerson& person);
    // Writes the record into the address book as a new person once access
    // is granted; refused, an alert says how to allow it.
    static void setPerson(const std::shared_ptr<ZQNewContactGetResult>& record);
    // The card request: {"pic": the service address with its query, "data":
    // a ZQSaveListParamer holding the JPEG}; empty for a null picture.
    static QVariantMap dictionaryPic(const UIImage& picture, const QString& withDataSuffix);
    // The recognised card as a contact record, owned by the signed-in user.
    static std::shared_ptr<ZQNewContactGetResult> getContactPicture(const std::shared_ptr<ZQScanPersonInfoResult>& info);
    static bool isMobile(const QString& text);
    static bool isCamera();
    // NO when camera access is restricted or denied.
    static bool isCameraPermission();
    static bool isPhotoLibraryAvailable();
    // The privacy alert of `kind` (1 camera, 2 address book, 3 photos); "去设置"
    // opens the client's settings.
    static void showAlert(int kind);
    static QString alertMessage(int kind);

    // A number as it is filed: the country prefix rule above, after `cleaned`.
    static QString withoutCountryPrefix(const QString& number);
    // A person's number: "-", "(", ")" dropped, "," as "P", then the prefix rule.
    static QString personPhone(const QString& number);
    // A card's number: "(", ")" dropped, "转" as "P", then the prefix rule.
    static QString cardPhone(const QString& number);

    static constexpr const char* kRefusedSaveMessage =
        "无法将创建的联系人保存至通讯录,请在iPhone的“设置－隐私－通讯录”选项中，允许Corvane营销访问通讯录。";
};
