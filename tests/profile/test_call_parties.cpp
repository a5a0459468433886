// Every way a new call is started, and what its first request sends: the
// colleague's profile, a contact's call sheet, an object's team (one other
// person, or several through the chooser) and the call's own chooser (CRM
// contacts and colleagues, or phone-book numbers).
#include "ProfileAppTest.h"

#include "calls/UIAPPTootleChooseViewController.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "kits/addressbook/ContactCallText.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQUserInforView.h"
#include "records/ZQCustomerModel.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UINavigationController.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class CallParties;

// One opener and what reaches the call screen and the back end.
struct PartyCase {
    const char* name;
    std::function<void(CallParties&)> open;
    // The fields of the call's start request, "name=value" in order.
    QStringList body;
    // Each participant as "member_id|linker_type|is_caller|name|mobile", the caller first.
    QStringList linker;
};

RecordPtr person(const QString& id, const QString& name, const QString& mobile,
                 const QString& avatar)
{
    auto p = std::make_shared<ZQPersonModel>();
    p->setID(id);
    p->setName(name);
    p->setMobile(mobile);
    p->setAvatar(avatar);
    return p;
}

QString participant(const std::shared_ptr<TalkModel>& m)
{
    return QStringList{BaseModel::textValue(m->member_id()), BaseModel::textValue(m->linker_type()),
                       BaseModel::textValue(m->is_caller()), m->getUname(),
                       BaseModel::textValue(m->mobile())}
        .join(QLatin1Char('|'));
}

class CallParties : public ProfileAppTest, public ::testing::WithParamInterface<PartyCase> {
public:
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        signInProfile();
        ASSERT_NE(openMeTab(), nullptr);
        auto own = std::make_shared<ProfileModel>();
        own->setMuid(ownId());
        own->setUname(QStringLiteral("赵销售"));
        own->setAvatar(QVariantList{QStringLiteral("http://127.0.0.1/a.png")});
        own->setMobile(QStringLiteral("+86 138-0000-0082"));
        IMAccountContext::current()->setProfileModel(own);
    }

    // The profile of the colleague 李四, its call sheet's call-service entry.
    void fromProfile()
    {
        ZQProfileViewController* other = pushProfile(kColleague);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(driver.tap(other->userInforView()->iPhoneBtn()));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:13900000001")));
    }
    // A contact's call sheet, its call-service entry.
    void fromCallSheet(const QString& number)
    {
        const ContactCallText::Person contact{QStringLiteral("c8"),
                                              QStringLiteral("周客户"),
                                              QStringLiteral("http://127.0.0.1/c8.png"),
                                              number,
                                              QString(),
                                              QString()};
        sheet_.chooseCallEntry(meTop(), QStringLiteral("Tootle拨打:") + number, contact,
                               {true, false});
    }
    ZQCustomerContactViewController* pushTeam()
    {
        auto* team = new ZQCustomerContactViewController;
        team->iObjId = QStringLiteral("d9");
        team->objName = QStringLiteral("大单");
        team->iTypeCusOrBus = 1;
        team->iCustomerType = 1;
        pushOnMeTab(team);
        return team;
    }
    UIAPPTootleChooseViewController* pushChooser()
    {
        auto* chooser = new UIAPPTootleChooseViewController;
        pushOnMeTab(chooser);
        return chooser;
    }
    // The call screen presented by the opener, wherever it was presented from.
    UIAppTootlePhoneViewController* presentedCall() const
    {
        QList<UIViewController*> hosts{root(), meNavigation(), meTop()};
        for (UIViewController* host : hosts)
            for (UIViewController* p = host ? host->presentedViewController() : nullptr; p;
                 p = p->presentedViewController())
                if (auto* container = qobject_cast<UIPopNavigationViewController*>(p))
                    if (auto* call = qobject_cast<UIAppTootlePhoneViewController*>(
                            container->topViewController()))
                        return call;
        return nullptr;
    }

private:
    ContactCallText sheet_;
};

// The participants the request names (its "members[…]" and "phones[…]"
// parts), one "name=value" line each, in order.
std::string participantsOf(const RecordedRequest& request)
{
    QStringList out;
    for (const MultipartPart& part : request.multipartParts())
        if (part.name.startsWith(QLatin1String("members[")) ||
            part.name.startsWith(QLatin1String("phones[")))
            out.append(part.name + QLatin1Char('=') + part.text());
    return out.join(QLatin1Char('\n')).toStdString();
}

void PrintTo(const PartyCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(CallParties, TheStartRequestSendsEachPartyAsItsOpenerBuildsIt)
{
    const PartyCase& c = GetParam();
    const QString path = im.path("talk/talk");
    c.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    UIAppTootlePhoneViewController* call = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (call = presentedCall()) != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !backend.requestsTo(path).isEmpty(); }));
    EXPECT_EQ(participantsOf(backend.requestsTo(path).constLast()),
              c.body.join(QLatin1Char('\n')).toStdString());
    QStringList linker;
    for (const auto& m : call->linker())
        linker.append(participant(m).replace(ownId(), QStringLiteral("me")));
    EXPECT_EQ(linker.join(QLatin1Char('\n')).toStdString(),
              c.linker.join(QLatin1Char('\n')).toStdString());
}

// The user, 赵销售, is the caller of each call: member "me", the digits of
// the bound number. The start request leaves the caller out.
const QString kCaller = QStringLiteral("me|member|1|赵销售|8613800000082");

const PartyCase kCases[] = {
    // A colleague's profile calls the number shown, unchanged.
    {"ProfileCallService",
     [](CallParties& t) { t.fromProfile(); },
     {"phones[李四]=13900000001"},
     {kCaller, "0|phone|0|李四|13900000001"}},
    {"CallSheetNumber",
     [](CallParties& t) { t.fromCallSheet(QStringLiteral("139 0000 0005")); },
     {"phones[周客户]=139 0000 0005"},
     {kCaller, "0|phone|0|周客户|139 0000 0005"}},
    {"TeamOneOther",
     [](CallParties& t) {
         t.pushTeam()->pushTootleMeetingWithOne({QVariant::fromValue(
             person("u1", "李负责", "138-0000 0101", "http://127.0.0.1/u1.png"))});
     },
     {"phones[李负责]=138-0000 0101"},
     {kCaller, "0|phone|0|李负责|138-0000 0101"}},
    // A number-less person is called as "0".
    {"TeamOneOtherWithoutNumber",
     [](CallParties& t) {
         t.pushTeam()->pushTootleMeetingWithOne(
             {QVariant::fromValue(person("u1", "李负责", "", ""))});
     },
     {"phones[李负责]=0"},
     {kCaller, "0|phone|0|李负责|0"}},
    // People chosen for a call keep their member id and only the digits of their number.
    {"TeamSeveral",
     [](CallParties& t) {
         t.pushTeam()->chooseMemberAction(
             {QVariant::fromValue(
                  person("u2", "钱参与", "+86 (139) 0000-0202", "http://127.0.0.1/u2.png")),
              QVariant::fromValue(person("u3", "孙参与", "13700000303", ""))},
             7);
     },
     {"phones[钱参与]=8613900000202", "phones[孙参与]=13700000303"},
     {kCaller, "u2|phone|0|钱参与|8613900000202", "u3|phone|0|孙参与|13700000303"}},
    {"ChooserColleagues",
     [](CallParties& t) {
         t.pushChooser()->chooseMemberAction(
             {{"501", "周同事", "http://127.0.0.1/501.png", "137-0000-0501"},
              {"c2", "王五", "", "137 0000 0002"}},
             UIAPPTootleChooseViewController::kContactRecords);
     },
     {"phones[周同事]=13700000501", "phones[王五]=13700000002"},
     {kCaller, "501|phone|0|周同事|13700000501", "c2|phone|0|王五|13700000002"}},
    {"ChooserPhoneBook",
     [](CallParties& t) {
         t.pushChooser()->chooseMemberAction(
             {{"", "李四", "李", "139-0000-0001"}, {"", "Ann", "A", "+1 555 0100"}},
             UIAPPTootleChooseViewController::kPhoneBookEntries);
     },
     {"phones[李四]=13900000001", "phones[Ann]=15550100"},
     {kCaller, "0|phone|0|李四|13900000001", "0|phone|0|Ann|15550100"}},
};

INSTANTIATE_TEST_SUITE_P(Openers, CallParties, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PartyCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
