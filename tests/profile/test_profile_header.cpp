// The profile's header view: what it shows of a summary reply, and the own
// reply stored as the login user.
#include "ProfileAppTest.h"

#include "profile/ZQProfileCell.h"
#include "profile/ZQUserInforView.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/TarnUserManager.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Builds summary replies by hand and feeds them straight to a header view, with no request and no
// profile screen in between. reply() puts the user's fields under obj with the relation beside
// them and maps the JSON to the record that viewChangeModel takes. The tests then read the view's
// badge, icon, label and buttons, and the login user that an own reply changes. Signing in comes
// first, because the own id and the stored user come from the login.
std::shared_ptr<ZQCRMUserDetailResult> reply(const QJsonObject& obj, int relation)
{
    return recordCast<ZQCRMUserDetailResult>(ZQRecordMapper::recordFromJson(
        QStringLiteral("ZQCRMUserDetailResult"), QJsonObject{{"obj", obj}, {"relation", relation}}));
}

class ProfileHeader : public ProfileAppTest {};

TEST_F(ProfileHeader, TheBadgeFollowsTheHonour)
{
    signInProfile();
    struct Case {
        const char* name;
        QJsonObject obj;
        int relation;
        bool shown;
        QString image;
    };
    const QString own = ownId();
    // The own profile shows a badge even without an honour, label_img_0, while for another user a
    // missing honour and an honour of 0 both hide it. With an honour above 0 the picture depends
    // on TimeType as well as on Honor.
    const QList<Case> cases{
        {"own without honour", {{"ID", own}}, 1, true, "label_img_0"},
        {"other without honour", {{"ID", "9001"}}, 2, false, ""},
        {"other with honour 0", {{"ID", "9001"}, {"Honor", QJsonObject{{"TimeType", "2"}, {"Honor", "0"}}}}, 2, false, ""},
        {"monthly 3", {{"ID", "9001"}, {"Honor", QJsonObject{{"TimeType", "2"}, {"Honor", "3"}}}}, 2, true, "label_img_8"},
        {"yearly 2", {{"ID", "9001"}, {"Honor", QJsonObject{{"TimeType", "4"}, {"Honor", "2"}}}}, 3, true, "label_img_20"},
    };
    for (const Case& c : cases) {
        auto* view = ZQUserInforView::viewFromNib();
        ASSERT_NE(view, nullptr);
        view->viewChangeModel(reply(c.obj, c.relation));
        EXPECT_EQ(!view->iSalesBtn()->isHidden(), c.shown) << c.name;
        // A hidden badge's picture is not looked at, so the empty names in the table are never
        // compared.
        if (c.shown) {
            EXPECT_EQ(view->iSalesBtn()->imageForState(UIControl::StateNormal).name(), c.image) << c.name;
        }
        // The view has no parent to delete it, so each round frees its own.
        delete view;
    }
}

TEST_F(ProfileHeader, GenderRelationAndActions)
{
    signInProfile();
    struct Case {
        QJsonValue gender;
        QString icon;
    };
    for (const Case& c : QList<Case>{{0, ""}, {QJsonValue::Undefined, ""}, {1, "pic_img_31"}, {2, "pic_img_30"}}) {
        auto* view = ZQUserInforView::viewFromNib();
        QJsonObject obj{{"ID", "9001"}};
        // Leaves the key out for the Undefined case, so that a reply without a gender is tested as
        // well as a gender of 0; both show no icon.
        if (!c.gender.isUndefined())
            obj.insert("Gender", c.gender);
        view->viewChangeModel(reply(obj, 2));
        EXPECT_EQ(view->iGenderIV()->image().name(), c.icon) << c.gender.toInt();
        delete view;
    }
    for (int relation : {1, 2, 3}) {
        auto* view = ZQUserInforView::viewFromNib();
        view->viewChangeModel(reply({{"ID", relation == 1 ? ownId() : QStringLiteral("9001")}}, relation));
        // The buttons are hidden through the view that holds them, so the parent is asked and not
        // the button. Just the own profile, relation 1, hides it.
        EXPECT_EQ(view->iMessageBtn()->superview()->isHidden(), relation == 1) << relation;
        EXPECT_EQ(view->iLookType, static_cast<quint64>(relation));
        delete view;
    }
    // A tap before the screen set its handler does nothing; after, each button reports its number.
    auto* view = ZQUserInforView::viewFromNib();
    view->phoneBtn(nullptr);
    QList<qint64> reported;
    // The handler keeps a reference to reported, so the view must be deleted while the list still
    // exists.
    view->backSelectNum = [&](qint64 action) { reported.append(action); };
    view->phoneBtn(nullptr);
    view->messageBtn(nullptr);
    view->lookTitle(nullptr);
    EXPECT_EQ(reported, (QList<qint64>{1, 2, 3}));
    delete view;
}

// One view takes three replies in a row, so a label left over from the reply before would show up
// as a failure.
TEST_F(ProfileHeader, TheOwnReplyIsStoredAndItsSignatureShown)
{
    signInProfile();
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    auto* view = ZQUserInforView::viewFromNib();
    view->viewChangeModel(reply({{"ID", ownId()}, {"Name", "赵新名"}, {"Signature", "新的签名"}}, 1));
    EXPECT_EQ(view->iInformationLabel()->text(), QStringLiteral("新的签名"));
    EXPECT_EQ(manager.getLoginUser()->Name(), QStringLiteral("赵新名"));
    EXPECT_EQ(manager.getLoginUser()->Signature(), QStringLiteral("新的签名"));
    // A reply without a signature shows none, whatever is stored.
    view->viewChangeModel(reply({{"ID", ownId()}}, 1));
    // Label and store part ways here: the label follows the reply and is emptied, while the stored
    // signature is kept because the reply did not carry one.
    EXPECT_EQ(view->iInformationLabel()->text(), QString());
    EXPECT_EQ(manager.getLoginUser()->Signature(), QStringLiteral("新的签名"));
    // Another user's reply is never stored.
    view->viewChangeModel(reply({{"ID", "9001"}, {"Name", "李四"}, {"Signature", "客户第一"}}, 2));
    EXPECT_EQ(view->iInformationLabel()->text(), QStringLiteral("客户第一"));
    // The name from the first own reply is still there, so 李四 went to the view alone.
    EXPECT_EQ(manager.getLoginUser()->Name(), QStringLiteral("赵新名"));
    delete view;
}

TEST_F(ProfileHeader, TheMenuCellShowsItsRow)
{
    ZQProfileCell cell;
    // The row is given as picture name first, title second.
    cell.changeModel({QStringLiteral("list_img_2"), QStringLiteral("我的客户")});
    EXPECT_EQ(cell.iPicIV()->image().name(), QStringLiteral("list_img_2"));
    EXPECT_EQ(cell.itextLabel()->text(), QStringLiteral("我的客户"));
}

} // namespace
