// The demo service's calls answer for the user whose token asks: the caller
// is that user, ringing the number bound to her account, and a user with no
// bound number is refused as the call service refuses her.
#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "ServiceProcess.h"
#include "foundation/AppConfig.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QString kManager = QStringLiteral("13800000001");
const QString kUnbound = QStringLiteral("13800000002");
const QString kPassword = QStringLiteral("demo1234");

class DemoServiceCalls : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        ASSERT_TRUE(service.start(QStringLiteral(CRM_DEMO_SERVICE_PATH),
                                  {QStringLiteral("--data"), data.path(), QStringLiteral("--push-delay"),
                                   QStringLiteral("60000")}))
            << qPrintable(service.errors());
    }
    static QByteArray form(const QList<QPair<QString, QString>>& fields)
    {
        QByteArray body;
        for (const auto& [name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        return body;
    }
    // The access token of a login as the client makes it.
    QString signIn(const QString& phone) const
    {
        const AppConfig& config = AppConfig::shared();
        const RawAnswer answer = service.send(
            "POST", AccountPlatformModel::kLoginWithDevicePath,
            form({{"username", phone}, {"password", kPassword}, {"client_id", config.clientId()},
                  {"client_secret", config.clientSecret()}, {"from_type", config.clientType()},
                  {"device_id", "dev-" + phone}, {"device_name", "测试机"}, {"device_model", "x"}}));
        return answer.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();
    }
    // A talk command as the client sends it, every field a form-data part.
    RawAnswer talk(const QString& token, const char* command, const QList<QPair<QString, QString>>& parts) const
    {
        QByteArray body;
        for (const auto& [name, value] : QList<QPair<QString, QString>>{{"access_token", token}, {"qz_id", "1001"}} + parts)
            body += "--B1\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
        body += "--B1--\r\n";
        return service.send("POST", QByteArray("/rest/talk/") + command + "?access_token=" + token.toUtf8(), body,
                            "multipart/form-data; boundary=B1");
    }
    static QString sessionOf(const RawAnswer& answer)
    {
        return answer.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
    }
    // The log's caller as "name/mobile/member id/state".
    QString callerOf(const QString& token, const QString& session) const
    {
        const QJsonObject log = talk(token, "getTalkLog", {{"session_id", session}}).json().value(QStringLiteral("data")).toObject();
        for (const QJsonValue& value : log.value(QStringLiteral("linker")).toArray()) {
            const QJsonObject person = value.toObject();
            if (person.value(QStringLiteral("is_caller")).toInt() == 1)
                return QStringList{person.value(QStringLiteral("name")).toString(),
                                   person.value(QStringLiteral("mobile")).toString(),
                                   person.value(QStringLiteral("member_id")).toString(),
                                   person.value(QStringLiteral("type")).toString()}
                    .join(u'/');
        }
        return {};
    }
    // The code the service printed for that number (it sends no SMS); "" when none yet.
    QString printedCode(const QString& phone)
    {
        const QRegularExpression line(QStringLiteral("短信验证码 (\\d+) 已发往 ") + QRegularExpression::escape(phone));
        QString code;
        for (const QRegularExpressionMatch& match : line.globalMatch(service.errors()))
            code = match.captured(1);
        return code;
    }
    // Binds `number` to the account of `token` as the account's binding screen does.
    ::testing::AssertionResult bind(const QString& token, const QString& number)
    {
        const auto fields = [&](const QString& codeField, const QString& code) {
            return form({{"access_token", token}, {"phone", number}, {"type", "2"},
                         {"fromType", AppConfig::shared().clientType()}, {codeField, code}});
        };
        const RawAnswer asked = service.send("POST", AccountPlatformModel::kBindCodePath, fields("codeNum", "4"));
        if (asked.code() != 0)
            return ::testing::AssertionFailure() << "code request: " << asked.body.constData();
        pumpUntil([&] { return !printedCode(number).isEmpty(); }, 10000);
        const RawAnswer checked = service.send("POST", AccountPlatformModel::kBindVerifyPath, fields("code", printedCode(number)));
        if (checked.code() != 0)
            return ::testing::AssertionFailure() << "code check: " << checked.body.constData();
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir data;
    ServiceProcess service;
};

// The second account has no bound number: a start and a redial are refused
// with the service's code and start nothing; once she has bound a number,
// her call rings that number as hers, and the manager's call stays his.
TEST_F(DemoServiceCalls, TheCallerIsTheSignedInUserAndAnUnboundOneIsRefused)
{
    const QString unbound = signIn(kUnbound);
    ASSERT_FALSE(unbound.isEmpty());
    const struct {
        const char* command;
        QList<QPair<QString, QString>> parts;
    } starts[] = {{"talk", {{"members[502]", "13900000502"}}}, {"reDial", {{"talk_id", "301"}}}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.command);
        const RawAnswer refused = talk(unbound, start.command, start.parts);
        EXPECT_EQ(refused.code(), 27002) << refused.body.constData();
        EXPECT_EQ(refused.description(), QStringLiteral("您尚未绑定手机号"));
        EXPECT_TRUE(sessionOf(refused).isEmpty());
    }

    ASSERT_TRUE(bind(unbound, QStringLiteral("13900000503")));
    const QString hers = sessionOf(talk(unbound, "talk", {{"members[502]", "13900000502"}}));
    ASSERT_FALSE(hers.isEmpty());
    EXPECT_EQ(callerOf(unbound, hers), QStringLiteral("王芳/13900000503/503/0"));
    // Her own phone picks up, by the number she bound.
    EXPECT_TRUE(pumpUntil([&] { return callerOf(unbound, hers) == QStringLiteral("王芳/13900000503/503/1"); }, 20000))
        << qPrintable(callerOf(unbound, hers));
    EXPECT_EQ(talk(unbound, "closeTalk", {{"session_id", hers}}).code(), 0);

    const QString manager = signIn(kManager);
    const QString his = sessionOf(talk(manager, "talk", {{"members[503]", "13900000503"}}));
    ASSERT_FALSE(his.isEmpty());
    EXPECT_EQ(callerOf(manager, his), QStringLiteral("林晓/13800000001/501/0"));
    EXPECT_EQ(talk(manager, "closeTalk", {{"session_id", his}}).code(), 0);
}

} // namespace
