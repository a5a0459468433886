// The WeChat authorisation a binding asks for carries a state of its own,
// and only an answer carrying it back binds.
#include "WebPageTest.h"

#include "sdk/WeChatApi.h"
#include "shell/ZQNavigationController.h"

#include <QRegularExpression>

namespace {

using Model = WeChatModel;

class WebAuthState : public WebPageTest {};

TEST_F(WebAuthState, EachRequestAsksWithAFreshUnguessableState)
{
    startBinding();
    answer(-2);
    ASSERT_TRUE(waitForToast(QStringLiteral("用户取消")));
    startBinding();
    const QList<SendAuthReq> asked = WeChatApi::authRequests();
    ASSERT_EQ(asked.size(), 2);
    const QRegularExpression form(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    EXPECT_TRUE(form.match(asked.at(0).state).hasMatch()) << asked.at(0).state.toStdString();
    EXPECT_TRUE(form.match(asked.at(1).state).hasMatch()) << asked.at(1).state.toStdString();
    EXPECT_NE(asked.at(0).state, asked.at(1).state);
}

TEST_F(WebAuthState, AnAnswerWithAnotherStateIsRefused)
{
    const struct {
        const char* name;
        QString state;   // null: the state of the request
    } cases[] = {
        {"another state", QStringLiteral("rafu")},
        {"no state", QStringLiteral("")},
        {"the request's state in other case", QStringLiteral("UPPER")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startBinding();
        QString state = c.state;
        if (state == QLatin1String("UPPER"))
            state = WeChatApi::authRequests().last().state.toUpper();
        answer(0, QStringLiteral("attacker-code"), state);
        EXPECT_TRUE(waitForToast(QStringLiteral("授权失败")));
        EXPECT_FALSE(toastShowing(QStringLiteral("微信登录中")));
        // The right answer coming after it binds nothing either: that
        // request has been refused.
        answer(0, QStringLiteral("c1"));
        settle();
        EXPECT_TRUE(sent(Model::kTokenPath).isEmpty());
        EXPECT_TRUE(sent(Model::kPartnerPath).isEmpty());
        navigation()->popToRootViewController(false);
        settle();
    }
}

} // namespace
