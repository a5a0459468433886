// The text edit screen: the signature's length limit, the checks before a
// save, what is sent and what is handed back.
#include "ProfileAppTest.h"

#include "profile/ZQChangeBasicInfoViewController.h"
#include "server/TarnUserManager.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"

#include <gtest/gtest.h>

namespace {

// Drives the name and signature edit screens by typing and tapping against a fake backend, and
// checks both ends of a save: the request that arrives and the text that comes back. openEdit
// pushes a screen whose callback appends to handedBack, and saves() counts the requests on the
// save path, so a test can tell a blocked save from a sent one. Where timing matters, the backend
// holds the reply so that the state before the answer can be looked at.
const QString kSavePath = QString::fromLatin1(CrmProfileModel::kSavePath);

class ProfileEdit : public ProfileAppTest {
protected:
    // Type, text and callback are set before the push, so they are in place when the screen's view
    // is built. The callback captures the fixture, not the screen, and can still record a save
    // that is answered after the screen was popped.
    ZQChangeBasicInfoViewController* openEdit(qint64 type, const QString& text)
    {
        auto* edit = ResourceRegistry::shared().make<ZQChangeBasicInfoViewController>();
        edit->h_vcType = type;
        edit->h_Text = text;
        edit->setTitle(type == ZQChangeBasicInfoViewController::kName ? QStringLiteral("修改姓名")
                                                                      : QStringLiteral("修改签名"));
        edit->backData = [this](qint64 savedType, const QString& saved) { handedBack.append({savedType, saved}); };
        meNavigation()->pushViewController(edit, false);
        pump(50);
        return edit;
    }
    void signInToEdit()
    {
        signInProfile();
        ASSERT_NE(openMeTab(), nullptr);
        // Waits out the summaries that opening the tab asks for. An own summary reply is itself
        // stored as the login user, so a late one could put the old name back over a saved one.
        ASSERT_TRUE(waitForSummaries(2));
    }
    int saves() const { return static_cast<int>(backend.requestsTo(kSavePath).size()); }

    QList<QPair<qint64, QString>> handedBack;
};

TEST_F(ProfileEdit, TheSignatureKeepsTheLongestPrefixThatWeighsAtMostOneHundred)
{
    signInToEdit();
    const QString emoji = QString::fromUtf8("😀");
    struct Case {
        const char* name;
        QString typed;
        QString kept;
    };
    // A Chinese character weighs 2 and an ASCII letter 1. In 30 + 40 the letters take 30 and leave
    // 70, room for 35 Chinese characters; in 40 + 30 the Chinese take 80 and 20 letters fit. An
    // emoji goes in whole or not at all: after 96 it fits, after 98 it would pass 100, and no half
    // of its surrogate pair may stay.
    const QList<Case> cases{
        {"60 Chinese", QString(60, QChar(0x4E2D)), QString(50, QChar(0x4E2D))},
        {"120 ASCII", QString(120, QLatin1Char('a')), QString(100, QLatin1Char('a'))},
        {"30 + 40", QString(30, QLatin1Char('a')) + QString(40, QChar(0x4E2D)),
         QString(30, QLatin1Char('a')) + QString(35, QChar(0x4E2D))},
        {"40 + 30", QString(40, QChar(0x4E2D)) + QString(30, QLatin1Char('a')),
         QString(40, QChar(0x4E2D)) + QString(20, QLatin1Char('a'))},
        {"emoji that fits", QString(96, QLatin1Char('a')) + emoji, QString(96, QLatin1Char('a')) + emoji},
        {"emoji that does not", QString(98, QLatin1Char('a')) + emoji, QString(98, QLatin1Char('a'))},
    };
    for (const Case& c : cases) {
        ZQChangeBasicInfoViewController* edit = openEdit(ZQChangeBasicInfoViewController::kSignature, QString());
        UITextViewPlaceholderLimit* view = edit->signatureView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->tag(), 501);
        EXPECT_TRUE(edit->h_textFiled()->isHidden());
        ASSERT_TRUE(driver.type(view, c.typed)) << c.name;
        EXPECT_EQ(view->text(), c.kept) << c.name;
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(ProfileEdit, AChineseCompositionIsCutOnlyOnceCommitted)
{
    signInToEdit();
    ZQChangeBasicInfoViewController* edit = openEdit(ZQChangeBasicInfoViewController::kSignature, QString());
    UITextViewPlaceholderLimit* view = edit->signatureView();
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    ASSERT_TRUE(driver.type(view, QString(49, QChar(0x4E2D))));
    // 49 characters weigh 98, so the eight composing letters already pass 100. They must stay in
    // realText all the same, because the limit waits for the commit.
    ASSERT_TRUE(driver.compose(view, QStringLiteral("zhongguo")));
    EXPECT_EQ(view->realText().left(49), QString(49, QChar(0x4E2D)));
    EXPECT_TRUE(view->realText().contains(QStringLiteral("zhongguo")));
    // Two committed characters would make 102, so now the cut comes and just the first is kept,
    // for 100.
    ASSERT_TRUE(driver.commit(view, QString(2, QChar(0x56FD))));
    EXPECT_EQ(view->text(), QString(49, QChar(0x4E2D)) + QString(1, QChar(0x56FD)));
    // The language is set through the class, not through this fixture's driver, so it is cleared
    // here for the tests that follow.
    ScreenDriver::setInputLanguage(QString());
}

TEST_F(ProfileEdit, ChecksBeforeASaveSendNothing)
{
    signInToEdit();
    struct Case {
        qint64 type;
        QString typed;
        QString toast;
    };
    const QList<Case> cases{
        {ZQChangeBasicInfoViewController::kName, "   ", "请输入行姓名"},
        {ZQChangeBasicInfoViewController::kName, QString::fromUtf8("张\xF0\x9F\x98\x80"), "姓名不能含有特殊字符"},
        {ZQChangeBasicInfoViewController::kSignature, " \t ", "请输入签名"},
    };
    for (const Case& c : cases) {
        ZQChangeBasicInfoViewController* edit = openEdit(c.type, QStringLiteral("旧"));
        if (c.type == ZQChangeBasicInfoViewController::kName) {
            // The field opened with 旧; typed blanks would be added to it and the name would not
            // count as empty.
            edit->h_textFiled()->setText(QString());
            ASSERT_TRUE(driver.type(edit->h_textFiled(), c.typed));
        } else {
            edit->signatureView()->setText(c.typed);
        }
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(c.toast); })) << qPrintable(c.toast);
        EXPECT_EQ(meTop(), edit);
        meNavigation()->popToRootViewController(false);
        // The toast holds the touches until it goes.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    }
    EXPECT_EQ(saves(), 0);
    EXPECT_TRUE(handedBack.isEmpty());
}

TEST_F(ProfileEdit, TheTrimmedTextIsSentHandedBackAndStored)
{
    signInToEdit();
    // The first save is held while its wait text is looked at.
    FakeHold* save = backend.hold(kSavePath);
    ZQChangeBasicInfoViewController* edit = openEdit(ZQChangeBasicInfoViewController::kName, QStringLiteral("赵销售"));
    EXPECT_EQ(edit->h_textFiled()->placeholder(), QStringLiteral("姓名"));
    EXPECT_EQ(edit->h_textFiled()->text(), QStringLiteral("赵销售"));
    edit->h_textFiled()->setText(QString());
    ASSERT_TRUE(driver.type(edit->h_textFiled(), QStringLiteral(" 赵新名\t ")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(save->waitHeld());
    EXPECT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("正在保存")) != nullptr; }));
    // Still nothing while the reply is held: the callback waits for the service's answer, not for
    // the tap.
    EXPECT_TRUE(handedBack.isEmpty());
    save->release();
    ASSERT_TRUE(pumpUntil([&] { return !handedBack.isEmpty(); }));
    // The whole object is compared, so a blank left at either end or a second member next to Name
    // would fail.
    EXPECT_EQ(CrmModel::paramOf(backend.requestsTo(kSavePath).first()),
              (QJsonObject{{"data", QJsonObject{{"Name", "赵新名"}}}}));
    EXPECT_EQ(handedBack.first(), (QPair<qint64, QString>{100, QStringLiteral("赵新名")}));
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginUser()->Name(), QStringLiteral("赵新名"));
    // The screen closes itself after the save. Just the pointer's value is compared, since edit
    // may already be deleted.
    EXPECT_TRUE(pumpUntil([&] { return meTop() != edit; }));

    // The signature: only its member is sent.
    ZQChangeBasicInfoViewController* signature = openEdit(ZQChangeBasicInfoViewController::kSignature, QString());
    EXPECT_EQ(signature->signatureView()->placeholder(), QStringLiteral("个性签名"));
    ASSERT_TRUE(driver.type(signature->signatureView(), QStringLiteral("新签名 ")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return handedBack.size() == 2; }));
    EXPECT_EQ(CrmModel::paramOf(backend.requestsTo(kSavePath).last()),
              (QJsonObject{{"data", QJsonObject{{"Signature", "新签名"}}}}));
}

TEST_F(ProfileEdit, AnUnchangedTextClosesTheScreenWithoutARequest)
{
    signInToEdit();
    ZQChangeBasicInfoViewController* edit = openEdit(ZQChangeBasicInfoViewController::kName, QStringLiteral("赵销售"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    EXPECT_TRUE(pumpUntil([&] { return meTop() != edit; }));
    // Gives a request sent late, after the close, time to show up before the zero is checked.
    pump(200);
    EXPECT_EQ(saves(), 0);
    EXPECT_TRUE(handedBack.isEmpty());
}

TEST_F(ProfileEdit, ARefusalKeepsTheScreenAndItsText)
{
    signInToEdit();
    profile.failNext(kSavePath);
    ZQChangeBasicInfoViewController* edit = openEdit(ZQChangeBasicInfoViewController::kName, QStringLiteral("赵销售"));
    edit->h_textFiled()->setText(QStringLiteral("赵新名"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    // A sent request alone is not enough: with nothing in flight, the refusal has come back too.
    // The pump after it leaves time for a close or a hand-back that must not happen.
    ASSERT_TRUE(pumpUntil([&] { return saves() == 1 && HttpExchange::inFlight() == 0; }));
    pump(300);
    EXPECT_EQ(meTop(), edit);
    EXPECT_EQ(edit->h_textFiled()->text(), QStringLiteral("赵新名"));
    EXPECT_TRUE(handedBack.isEmpty());
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginUser()->Name(), QStringLiteral("赵销售"));
}

TEST_F(ProfileEdit, ASaveAcceptedAfterTheScreensClosedIsStored)
{
    signInToEdit();
    FakeHold* save = backend.hold(kSavePath);
    ZQChangeBasicInfoViewController* edit = openEdit(ZQChangeBasicInfoViewController::kSignature, QString());
    ASSERT_TRUE(driver.type(edit->signatureView(), QStringLiteral("走了也保存")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    // The pop below has to wait until the request has reached the backend; otherwise the screen
    // could be gone before the save was sent.
    ASSERT_TRUE(save->waitHeld());
    ASSERT_EQ(saves(), 1);
    meNavigation()->popToRootViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return meNavigation()->viewControllers().size() == 1; }));
    save->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginUser()->Signature(), QStringLiteral("走了也保存"));
    // The callback runs as well, though the screen has left the stack.
    EXPECT_EQ(handedBack.size(), 1);
}

} // namespace
