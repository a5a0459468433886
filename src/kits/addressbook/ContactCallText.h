#pragma once

#include "routes/CallRoutes.h"
#include "ui/MFMessageComposeViewController.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ProfileModel;
class QUrl;
class UIViewController;

// Calling and texting one person of the CRM, as the contact rows and the
// contact's own screen offer it: the sheet of numbers ("自带拨号拨打:<n>" for
// every mobile, then every landline when offered, then "Tootle拨打:<n>" for
// every mobile, and "取消"), the phone's dialer or the call service's screen,
// the text composer addressed to the mobiles, and the log of each call and
// text on the CRM service. Numbers are the texts split at ";" without empty
// segments. A call is logged once the dialer opened or the call screen was
// presented, a text once the composer reports it sent; a log goes out even
// when its screen has closed meanwhile. The sheet and the composer keep the
// person they opened with. Main thread.
class ContactCallText final : public QObject, public MFMessageComposeViewControllerDelegate {
    Q_OBJECT
public:
    // Who is called or texted, and from where.
    struct Person {
        QString ID;
        QString name;
        QString picture;
        // Both hold numbers joined by ";".
        QString mobiles;
        QString phones;
        // The deal the person was opened from (logged with it), else empty.
        QString dealID;
    };
    // What the opener allows: landlines in the sheet, and logging at all.
    struct Rules {
        bool landlines = true;
        bool logged = true;
    };

    explicit ContactCallText(QObject* parent = nullptr);
    ~ContactCallText() override;

    // The call sheet (isPhone) or the composer over `screen` for `person`.
    void makePhoneOrMessage(UIViewController* screen, bool isPhone, const Person& person,
                            Rules rules);
    // The sheet's entries for `person`, in order, without "取消".
    static QStringList callEntries(const Person& person, Rules rules);
    // One entry of the sheet chosen, by its title.
    void chooseCallEntry(UIViewController* screen, const QString& title, const Person& person,
                         Rules rules);
    // Posts the log of a call (isCall) or a text when the rules log.
    static void logCallOrText(bool isCall, const Person& person, Rules rules);

    // The user as the caller of a new call: member id, name, first avatar
    // and mobile number.
    static CallRoutes::CallParty callerParty(const ProfileModel& profile);
    // The digits of `text`, in order.
    static QString proccessPhone(const QString& text);
    // What the dialer is given for `number`: its digits, "+", "*", "#" and
    // ","; empty when none is left.
    static QString dialableNumber(const QString& number);
    // "tel://<number>" (digits only) or "tel:<number>"; invalid when nothing dials.
    static QUrl dialerAddress(const QString& number);
    // The numbers of a ";"-joined text, empty segments left out.
    static QStringList numbersOf(const QString& joined);

    void messageComposeViewController(MFMessageComposeViewController* controller,
                                      MessageComposeResult didFinishWithResult) override;

private:
    struct Pending {
        Person person;
        Rules rules;
    };
    QHash<MFMessageComposeViewController*, Pending> composers_;
};
