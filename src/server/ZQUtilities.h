#pragma once

#include "records/ZQRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <compare>
#include <functional>
#include <optional>

class AppContext;

// Application utilities used all over the client. Class operations only.
class ZQUtilities final {
public:
    ZQUtilities() = delete;

    // The application's delegate; null while the application has none of
    // this kind. Any thread (it only reads the application's delegate).
    static AppContext* appDelegate();

    // Opens the update page address outside the client (only web addresses open).
    static void gotoUpdateAppPage(const QString& address);

    // Asks the version service whether a newer client is published, without
    // blocking: on status "E000" the service's "info" becomes the delegate's
    // update message, then `done` runs on the main thread with the answer
    // (false for every failure and after the 15 s time-out), unless `context`
    // has been destroyed. Any thread.
    static void needVersionUpdate(QObject* context, std::function<void(bool newer)> done);

    // The typed text trimmed of white space and line breaks at both ends and
    // of every space inside (tabs and line breaks inside stay).
    static QString removeSpaceAndNewline(const QString& text);
    // A usable mobile number: 11 characters once cleaned. Otherwise shows the
    // error toast "请输入手机号" (nothing typed) or "手机号格式不正确". Main thread.
    static bool checkMobileNum(const QString& text);
    // A usable SMS code: exactly 4 characters. Otherwise shows the error toast
    // "请输入验证码" (nothing typed) or "你输入的验证码位数不对". Main thread.
    static bool verifyUnicode(const QString& text);

    // Sort orders of lists, with the locale-aware comparison a user expects:
    // person records by their "Name", texts by themselves. The context is
    // ignored.
    static std::weak_ordering teamMemberUsersSort(const RecordPtr& a, const RecordPtr& b,
                                                  void* context);
    static std::weak_ordering sortByContactID(const QString& a, const QString& b, void* context);

    // --- Property lists named like resources: "<name>.plist" in Documents
    // first, else among the resources (":/data/<name>.plist"). A name with a
    // parent step or an absolute path gives nothing.
    static std::optional<QVariantList> getArrayWithPlistName(const QString& name);
    static std::optional<QVariantMap> getDictionaryWithPlistName(const QString& name);
    // Writes Documents/<name>.plist atomically; false when there is no such
    // property list yet (in Documents or the resources) or the write fails.
    static bool writeDictionary(const QVariantMap& dictionary, const QString& toPlistFileWithName);

    // --- JSON.
    // Pretty-printed JSON of a dictionary or list; null bytes for anything else.
    static QByteArray toJSONData(const QVariant& object);
    static QString toJSONString(const QVariant& object); // null when toJSONData gives nothing
    // The JSON dictionary or list in the bytes; invalid when they are not one.
    static QVariant dictionaryWithResponseObject(const QByteArray& data);
    // False for nothing and for the JSON null; true otherwise ("" included).
    static bool validateValueIsNotEmpty(const QVariant& value);

    // --- User defaults; the setters write the store to disk at once.
    static QVariant getValue(const QString& key); // the text "0" when absent
    static bool boolForKey(const QString& key);
    static qint64 integerForKey(const QString& key);
    static void setInteger(qint64 value, const QString& forKey);
    static void setBool(bool value, const QString& forKey);

    // {"owner": device name, "type": model, "deviceid", "devicetoken"}, the
    // last two from getValue().
    static QVariantMap deviceInfo();
    static QString deviceInfoString(); // its printed description
};
