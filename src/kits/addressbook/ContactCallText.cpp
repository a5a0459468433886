/*
 * Lets the user call or text a person and logs the contact where the rules ask for it. A call runs
 * from an action sheet through chooseCallEntry, which opens either the system dialer or the in-app
 * call screen. A text runs through a composer, whose result comes back to
 * messageComposeViewController. The person and rules travel with each path as copies, in the
 * sheet's callback or in composers_, so that the log matches the contact that was chosen. The
 * sheet passes back just a title, so the number is read out of that text again.
 */
#include "kits/addressbook/ContactCallText.h"

#include "im/store/BaseModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "routes/CallRoutes.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIActionSheet.h"
#include "ui/UIApplication.h"
#include "ui/UICollectionView.h"
#include "ui/UIViewController.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kDialerPrefix = QStringLiteral("自带拨号拨打:");
const QString kCallServicePrefix = QStringLiteral("Tootle拨打:");
const QString kCancel = QStringLiteral("取消");

// The number of a sheet entry: what follows its last ":".
QString numberOfEntry(const QString& title)
{
    const qsizetype colon = title.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? title : title.mid(colon + 1);
}

} // namespace

ContactCallText::ContactCallText(QObject* parent) : QObject(parent) {}

ContactCallText::~ContactCallText() = default;

// Empty parts are dropped, so "111;;222;" gives two numbers and an empty text gives none.
QStringList ContactCallText::numbersOf(const QString& joined)
{
    return joined.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The dialer entries come first, then the call service ones, which cover mobiles only. With
// mobiles "111;222", phones "333" and landlines allowed, the sheet shows 111, 222 and 333 for the
// dialer, then 111 and 222 for the service: five entries.
QStringList ContactCallText::callEntries(const Person& person, Rules rules)
{
    QStringList entries;
    const QStringList mobiles = numbersOf(person.mobiles);
    for (const QString& number : mobiles)
        entries.append(kDialerPrefix + number);
    if (rules.landlines)
        for (const QString& number : numbersOf(person.phones))
            entries.append(kDialerPrefix + number);
    for (const QString& number : mobiles)
        entries.append(kCallServicePrefix + number);
    return entries;
}

void ContactCallText::makePhoneOrMessage(UIViewController* screen, bool isPhone,
                                         const Person& person, Rules rules)
{
    if (!isPhone) {
        if (!MFMessageComposeViewController::canSendText()) {
            HudToast::showError(QStringLiteral("该设备不可以发信息"));
            return;
        }
        if (!screen)
            return;
        auto* composer = new MFMessageComposeViewController;
        composer->setMessageComposeDelegate(this);
        composer->setBody(QString());
        composer->setRecipients(numbersOf(person.mobiles));
        // Remembers whom the composer is for, since the delegate call brings back only the
        // composer and its result.
        composers_.insert(composer, Pending{person, rules});
        // A composer that goes without reporting leaves nothing behind.
        connect(composer, &QObject::destroyed, this, [this, composer] {
            // The composer is already being destroyed here, so its pointer serves as a key and is
            // not followed.
            composers_.remove(static_cast<MFMessageComposeViewController*>(composer));
        });
        screen->presentViewController(composer, true);
        return;
    }
    // Built and checked before the screen, so the user hears of a person without numbers even when
    // there is no screen to show a sheet on.
    const QStringList entries = callEntries(person, rules);
    if (entries.isEmpty()) {
        HudToast::showError(QStringLiteral("没有可拨打的电话"));
        return;
    }
    if (!screen)
        return;
    // The sheet's callback may run after this object or the screen is gone; the guarded pointers
    // then read as null and the choice is dropped.
    QPointer<ContactCallText> self(this);
    QPointer<UIViewController> presenter(screen);
    UIActionSheet::showInView(
        screen->view(), QString(), kCancel, QString(), entries,
        [self, presenter, person, rules, entries](int buttonIndex) {
            // The range check drops an index that stands for no entry, before `entries.at` would
            // fail on it.
            if (!self || !presenter || buttonIndex < 0 || buttonIndex >= entries.size())
                return;
            self->chooseCallEntry(presenter, entries.at(buttonIndex), person, rules);
        });
}

void ContactCallText::chooseCallEntry(UIViewController* screen, const QString& title,
                                      const Person& person, Rules rules)
{
    if (title == kCancel)
        return;
    const QString number = numberOfEntry(title);
    // Matches the opening of kCallServicePrefix, so the two must change together; every other
    // title is taken for a dialer entry.
    if (!title.startsWith(QLatin1String("Tootle"))) {
        // Logged only when the dialer really opened.
        if (UIApplication::sharedApplication().openURL(dialerAddress(number),
                                                       UIApplication::URLKind::Phone))
            logCallOrText(true, person, rules);
        return;
    }
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<ProfileModel> profile = delegate ? delegate->profileModel() : nullptr;
    const QString ownMobile = profile ? BaseModel::textValue(profile->mobile()) : QString();
    // Also true without an account context or a profile, so past this return `profile` is not null
    // and can be dereferenced below.
    if (ownMobile.isEmpty()) {
        HudToast::showError(QStringLiteral("您未绑定手机"));
        return;
    }
    if (!screen)
        return;
    // The id is left empty, as the other side is called by number as a phone-book party; the
    // person's own ID goes to the log only.
    const MemberRef callee{QString(), person.name, person.picture, number};
    CallRoutes::presentNewCall(screen, {callerParty(*profile), {CallRoutes::CallPartyKind::PhoneBook, callee}});
    logCallOrText(true, person, rules);
}

void ContactCallText::logCallOrText(bool isCall, const Person& person, Rules rules)
{
    if (!rules.logged)
        return;
    auto param = std::make_shared<ZQTarnContactCallTextModel>();
    param->setID(person.ID);
    // The deal is sent only when there is one, so a contact outside a deal leaves the field unset.
    if (!person.dealID.isEmpty())
        param->setOpportunityID(person.dealID);
    // A log is written even when its screen goes meanwhile; only the overlay is touched.
    ZQContactRequest::getTarnContactCallWithParam(
        param, isCall, [](const QVariant&) { HudToast::hideHUD(); },
        [](const std::optional<Error>&) { HudToast::hideHUD(); });
}

void ContactCallText::messageComposeViewController(MFMessageComposeViewController* controller,
                                                   MessageComposeResult didFinishWithResult)
{
    const auto pending = composers_.constFind(controller);
    if (pending != composers_.constEnd()) {
        // Copied before the erase, which invalidates the iterator. With the entry gone, a second
        // report or the composer's destruction finds nothing left to log.
        const Pending sent = *pending;
        composers_.erase(pending);
        if (didFinishWithResult == MessageComposeResult::Sent)
            logCallOrText(false, sent.person, sent.rules);
    }
    // Runs for every result, so a cancelled or failed message closes the composer too, without a
    // log.
    if (controller)
        controller->dismissViewController(true);
}

CallRoutes::CallParty ContactCallText::callerParty(const ProfileModel& profile)
{
    // `value(0)` gives an empty address when the profile has no avatar, where indexing an empty
    // list would be invalid.
    return {CallRoutes::CallPartyKind::Caller,
            {BaseModel::textValue(profile.muid()), BaseModel::textValue(profile.uname()),
             BaseModel::addressList(profile.avatar()).value(0), BaseModel::textValue(profile.mobile())}};
}

// Joins every run of digits and drops the rest: "+12 3-4" gives "1234". dialerAddress uses it to
// tell whether a number is digits alone.
QString ContactCallText::proccessPhone(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("([0-9]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        out += it.next().captured(1);
    return out;
}

// Keeps the signs a dialer understands besides digits, so "+12 (3),4" gives "+123,4".
QString ContactCallText::dialableNumber(const QString& number)
{
    QString out;
    for (const QChar c : number)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
            c == QLatin1Char('*') || c == QLatin1Char('#') || c == QLatin1Char(','))
            out.append(c);
    return out;
}

QUrl ContactCallText::dialerAddress(const QString& number)
{
    const QString dialable = dialableNumber(number);
    // Nothing dialable gives an empty address instead of a bare scheme.
    if (dialable.isEmpty())
        return QUrl();
    // Equal only for digits alone: "123" reduces to itself, while "+123" reduces to "123" and
    // takes the path form below.
    if (dialable == proccessPhone(dialable))
        return QUrl(QStringLiteral("tel://") + dialable);
    // "+", "*", "#" and "," cannot stand in an address's host part.
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    // setPath takes the text as decoded, so a "#" stays part of the number and does not start a
    // fragment.
    url.setPath(dialable);
    return url;
}
