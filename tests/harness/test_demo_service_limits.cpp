// crm-demo-service under load and hostile input: what it holds in memory,
// how it reads broken chunked bodies and oversized socket frames, what its
// data folder and state file keep, and how often a code may be tried.
#include "DemoServiceTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

const QByteArray kRequestCodePath = "/rest/RQUser/requestVerifyCode";
const QByteArray kVerifyCodePath = "/rest/RQUser/verifyCode";
const QByteArray kResetPath = "/rest/RQUser/forgetPasswordMobile";
constexpr int kResetPurpose = 3;

// The resident memory of a process, in bytes (0 when unknown).
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

QFileDevice::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

class DemoServiceLimits : public DemoService {
protected:
    RawAnswer account(const QByteArray& path, const QList<QPair<QString, QString>>& fields) const
    {
        return service.send("POST", path,
                            form(fields + QList<QPair<QString, QString>>{{"fromType", AppConfig::shared().clientType()}}));
    }
    RawAnswer requestCode(const QString& phone) const
    {
        return account(kRequestCodePath, {{"phone", phone}, {"type", QString::number(kResetPurpose)}, {"codeNum", "4"}});
    }
    RawAnswer verify(const QString& phone, const QString& code) const
    {
        return account(kVerifyCodePath, {{"phone", phone}, {"code", code}, {"type", QString::number(kResetPurpose)}});
    }
    // The `count`-th SMS code the service has shown for `phone` (from 1).
    QString shownCode(const QString& phone, int count = 1)
    {
        static const QRegularExpression shown(QStringLiteral("短信验证码 (\\d+) 已发往 (\\d+)"));
        QStringList codes;
        pumpUntil([&] {
            codes.clear();
            for (const QRegularExpressionMatch& match : shown.globalMatch(service.errors())) {
                if (match.captured(2) == phone)
                    codes.append(match.captured(1));
            }
            return codes.size() >= count;
        });
        return codes.value(count - 1);
    }
    // Some other code of four digits.
    static QString wrongCode(const QString& code) { return code == QLatin1String("1000") ? "1001" : "1000"; }
};

// The demo configuration keeps no body it was sent: a hundred bodies of
// 1 MiB leave its memory where it was.
TEST_F(DemoServiceLimits, MemoryStaysBoundedUnderLargeBodies)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in its quarantine (256 MiB by
    // default) to catch late uses, so the service's resident size grows by
    // what it freed: the figure says nothing of the service there.
    GTEST_SKIP() << "resident size is not the service's own under AddressSanitizer";
#endif
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QByteArray body(1 << 20, 'x');
    const QByteArray target = "/rest/tarnAccount/get?access_token=" + token.toUtf8();
    // A few first, so that buffers the reading needs anyway are counted in.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(service.send("POST", target, body).status, 200);
    const qint64 before = residentBytes(service.processId());
    ASSERT_GT(before, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(service.send("POST", target, body).status, 200) << i;
    const qint64 after = residentBytes(service.processId());
    EXPECT_LT(after - before, qint64(32) << 20) << "before " << before << ", after " << after;
    EXPECT_EQ(customerNames(token).size(), 60);
}

// A chunk size that is not 1-16 hex digits, or a chunk beyond what is left
// of the 16 MiB cap, is answered 400 at once; the service goes on serving.
TEST_F(DemoServiceLimits, BrokenChunkSizesAreRefusedAndTheServiceGoesOn)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QByteArray head = "POST " + kLoginPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QList<QPair<const char*, QByteArray>> cases{
        {"negative", "-6\r\nabcdef\r\n0\r\n\r\n"},
        {"signed", "+6\r\nabcdef\r\n0\r\n\r\n"},
        {"prefixed", "0x6\r\nabcdef\r\n0\r\n\r\n"},
        {"seventeen digits", "00000000000000006\r\nabcdef\r\n0\r\n\r\n"},
        {"beyond the cap", "1000001\r\nabcdef\r\n"},
        {"beyond what is left of the cap", "800000\r\n" + QByteArray(0x800000, 'a') + "\r\n800001\r\nab\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const RawAnswer answer = service.exchange(head + bytes);
        EXPECT_EQ(answer.status, 400) << answer.head.constData();
        // The next request, on a new connection, is answered.
        EXPECT_FALSE(signIn().isEmpty());
    }
    ASSERT_TRUE(service.isRunning()) << qPrintable(service.errors());
}

// The data folder is the user's alone from its creation, and so is every
// file in it, whatever the umask; the state file keeps what was accepted
// and a new password only as a salted hash, which still signs in after a
// restart while the old password no longer does.
TEST_F(DemoServiceLimits, StateKeepsAcceptedRequestsAndNoPassword)
{
    const QString folder = QDir(data.path()).filePath(QStringLiteral("new/demo"));
    const mode_t mask = ::umask(0);
    const bool started = start({QStringLiteral("--data"), folder});
    ::umask(mask);
    ASSERT_TRUE(started) << qPrintable(service.errors());
    const QString newPassword = QStringLiteral("Neu-pass-9137");
    const QString refusedPassword = QStringLiteral("Refused-pass-2468");
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());

    // Refused: an unknown session, and a reset before the number was checked.
    EXPECT_EQ(crm("/rest/tarnAccount/save", QStringLiteral("tok-unknown"),
                  {{"data", QJsonObject{{"Name", "拒收客户乙"}, {"OwnerID", "501"}}}})
                  .code(),
              10001);
    EXPECT_EQ(account(kResetPath, {{"phone", kPhone}, {"password", refusedPassword}}).code(), 20005);
    // Accepted: a customer, then a reset through a checked code.
    EXPECT_EQ(crm("/rest/tarnAccount/save", token, {{"data", QJsonObject{{"Name", "留存客户甲"}, {"OwnerID", "501"}}}})
                  .code(),
              0);
    ASSERT_EQ(requestCode(kPhone).code(), 0);
    ASSERT_EQ(verify(kPhone, shownCode(kPhone)).code(), 0);
    ASSERT_EQ(account(kResetPath, {{"phone", kPhone}, {"password", newPassword}}).code(), 0);
    service.stop();

    EXPECT_EQ(modeOf(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("state.jsonl")) && files.contains(QStringLiteral("requests.log")))
        << qPrintable(files.join(' '));
    for (const QString& name : files) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(modeOf(QDir(folder).filePath(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QFile state(QDir(folder).filePath(QStringLiteral("state.jsonl")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    QByteArray kept; // every line with its body decoded
    for (const QByteArray& line : state.readAll().split('\n')) {
        kept += line + '\n';
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        kept += QByteArray::fromBase64(entry.value(QStringLiteral("body")).toString().toLatin1()) + '\n';
    }
    const QByteArray decoded = QUrl::fromPercentEncoding(kept).toUtf8();
    EXPECT_TRUE(decoded.contains(QStringLiteral("留存客户甲").toUtf8()));
    EXPECT_FALSE(decoded.contains(QStringLiteral("拒收客户乙").toUtf8()));
    for (const QString& password : {newPassword, refusedPassword, kPassword})
        EXPECT_FALSE(decoded.contains(password.toUtf8())) << qPrintable(password);

    ASSERT_TRUE(start({QStringLiteral("--data"), folder})) << qPrintable(service.errors());
    EXPECT_EQ(service.send("POST", kLoginPath, loginForm(kPassword)).code(), 20001);
    // The reset ended the session the customer was saved in: a new one finds it.
    const RawAnswer renewed = service.send("POST", kLoginPath, loginForm(newPassword));
    EXPECT_EQ(renewed.code(), 0);
    const QString fresh = renewed.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();
    EXPECT_TRUE(customerNames(fresh).contains(QStringLiteral("留存客户甲")));
}

// A code stands five wrong tries; the sixth is refused even when it is the
// right one, and a new code is checked afresh.
TEST_F(DemoServiceLimits, ASixthCodeTryIsRefused)
{
    // Two codes in a row: no minute between them.
    ASSERT_TRUE(start({QStringLiteral("--sms-interval"), QStringLiteral("0")})) << qPrintable(service.errors());
    ASSERT_EQ(requestCode(kPhone).code(), 0);
    const QString code = shownCode(kPhone);
    ASSERT_FALSE(code.isEmpty()) << qPrintable(service.errors());
    for (int i = 1; i <= 5; ++i) {
        const RawAnswer answer = verify(kPhone, wrongCode(code));
        EXPECT_EQ(answer.code(), 20004) << i;
        EXPECT_EQ(answer.description(), QStringLiteral("验证码错误")) << i;
    }
    const RawAnswer sixth = verify(kPhone, code);
    EXPECT_EQ(sixth.code(), 20004);
    EXPECT_EQ(sixth.description(), QStringLiteral("验证码错误次数过多，请重新获取"));

    ASSERT_EQ(requestCode(kPhone).code(), 0);
    EXPECT_EQ(verify(kPhone, shownCode(kPhone, 2)).code(), 0);
}

// New codes give no new tries: a second code within a minute is refused,
// and, with codes asked for in a row, the wrong tries of a number count
// across its codes, so that after ten even the right code is refused; a
// sixth code in an hour is refused too.
TEST_F(DemoServiceLimits, ACodeIsNotFoundByAskingNewOnes)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    ASSERT_EQ(requestCode(kPhone).code(), 0);
    const RawAnswer soon = requestCode(kPhone);
    EXPECT_EQ(soon.code(), 20013);
    EXPECT_EQ(soon.description(), QStringLiteral("验证码发送过于频繁，请稍后再试"));
    service.stop();

    ASSERT_TRUE(start({QStringLiteral("--sms-interval"), QStringLiteral("0")})) << qPrintable(service.errors());
    for (int round = 1; round <= 2; ++round) {
        ASSERT_EQ(requestCode(kPhone).code(), 0) << round;
        const QString code = shownCode(kPhone, round);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(verify(kPhone, wrongCode(code)).description(), QStringLiteral("验证码错误")) << round << ' ' << i;
    }
    ASSERT_EQ(requestCode(kPhone).code(), 0);
    const RawAnswer right = verify(kPhone, shownCode(kPhone, 3));
    EXPECT_EQ(right.code(), 20004);
    EXPECT_EQ(right.description(), QStringLiteral("验证码错误次数过多，请稍后再试"));
    EXPECT_EQ(account(kResetPath, {{"phone", kPhone}, {"password", "Guessed-1"}}).code(), 20005);
    EXPECT_EQ(requestCode(kPhone).code(), 0);
    EXPECT_EQ(requestCode(kPhone).code(), 0);
    const RawAnswer sixth = requestCode(kPhone);
    EXPECT_EQ(sixth.code(), 20013);
    EXPECT_EQ(sixth.description(), QStringLiteral("验证码获取次数过多，请一小时后再试"));
}

// Chunk extensions and trailer lines are refused past their total limit,
// however they are spread over lines; the service goes on.
TEST_F(DemoServiceLimits, ChunkFramingFloodsAreRefused)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QByteArray head = "POST " + kLoginPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray extension = "1;" + QByteArray(4000, 'e') + "\r\na\r\n";
    const QByteArray trailer = "X-T: " + QByteArray(4000, 't') + "\r\n";
    const QList<QPair<const char*, QByteArray>> cases{
        {"extensions", extension.repeated(1024)},
        {"trailer lines", "1\r\na\r\n0\r\n" + trailer.repeated(1024) + "\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(service.exchange(head + bytes).status, 400);
        EXPECT_FALSE(signIn().isEmpty());
    }
}

// Twenty thousand requests sent back to back on one connection are each
// answered, in turn; the service goes on.
TEST_F(DemoServiceLimits, TwentyThousandPipelinedRequestsAreAnswered)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    constexpr int kCount = 20000;
    const QByteArray one = "GET /no-such-page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const RawAnswer last = service.exchange(one.repeated(kCount - 1) +
                                            "GET /no-such-page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(last.status, 404);
    EXPECT_EQ((last.head + "\r\n\r\n" + last.body).count("HTTP/1.1 404 "), kCount);
    ASSERT_TRUE(service.isRunning()) << qPrintable(service.errors());
    EXPECT_FALSE(signIn().isEmpty());
}

// The state file keeps what changed the company and no read: the client
// reads by POST (counts, summaries, lists), and a read kept would be
// answered again at every start. Large reads leave it as small as it was.
TEST_F(DemoServiceLimits, TheStateFileKeepsNoRead)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(customerNames(token).size(), 60);
    for (const char* path : {"/rest/tarnNotice/getNum", "/rest/tarnFrontPage/summary", "/rest/tarnAccount/getListNum",
                             "/rest/tarnOpportunity/getList", "/rest/tarnUser/getTrace", "/rest/tarnBriefing/getBriefingList"})
        EXPECT_EQ(crm(path, token, {{"scope", "7"}, {"page", "1"}}).code(), 0) << path;
    EXPECT_EQ(service.send("POST", "/rest/im/im_init", form({{"access_token", token}, {"qz_id", "1001"}})).code(), 0);
    const QByteArray big(1 << 20, 'x');
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(service.send("POST", "/rest/tarnAccount/get?access_token=" + token.toUtf8(), big).status, 200);
    ASSERT_EQ(crm("/rest/tarnAccount/save", token, {{"data", QJsonObject{{"Name", "留存客户丙"}, {"OwnerID", "501"}}}}).code(), 0);
    service.stop();

    QFile state(QDir(data.path()).filePath(QStringLiteral("state.jsonl")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_LT(state.size(), 64 * 1024);
    QStringList kept;
    for (const QByteArray& line : state.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("kind")).toString() == QLatin1String("request"))
            kept.append(QUrl(entry.value(QStringLiteral("target")).toString()).path());
    }
    EXPECT_EQ(kept, QStringList{QStringLiteral("/rest/tarnAccount/save")});
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_TRUE(customerNames(signIn()).contains(QStringLiteral("留存客户丙")));
}

// Clients that hold every connection the service allows, each sending a
// request a byte now and then, do not shut the others out: a new client is
// answered.
TEST_F(DemoServiceLimits, SlowClientsDoNotShutOthersOut)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    constexpr int kConnections = 64; // the demo's limit
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < kConnections; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->connectToHost(QStringLiteral("127.0.0.1"), service.httpPort());
        ASSERT_TRUE(pumpUntil([&] { return slow.back()->state() == QAbstractSocket::ConnectedState; })) << i;
        slow.back()->write("POST /rest/tarnAccount/getList HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Len");
        ASSERT_TRUE(pumpUntil([&] { return slow.back()->bytesToWrite() == 0; })) << i;
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto& socket : slow)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("g");
        const RawAnswer answer = service.send("POST", kLoginPath, loginForm(kPassword));
        EXPECT_EQ(answer.status, 200) << answer.head.constData();
        EXPECT_EQ(answer.code(), 0);
    }
    ASSERT_TRUE(service.isRunning()) << qPrintable(service.errors());
}

// A socket frame above the client's own limit (1 MiB) is refused with
// "too much data" without being read; the socket server goes on.
TEST_F(DemoServiceLimits, AnOversizedSocketFrameIsRefused)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QWebSocket big;
    big.setOutgoingFrameSize(quint64(64) << 20);
    big.open(QUrl(service.socketUrl()));
    ASSERT_TRUE(pumpUntil([&] { return big.state() == QAbstractSocket::ConnectedState; }));
    big.sendBinaryMessage(QByteArray(64 << 20, 'x'));
    ASSERT_TRUE(pumpUntil([&] { return big.state() == QAbstractSocket::UnconnectedState; }, 20000));
    EXPECT_EQ(big.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

    QWebSocket next;
    next.open(QUrl(service.socketUrl()));
    EXPECT_TRUE(pumpUntil([&] { return next.state() == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(service.isRunning()) << qPrintable(service.errors());
}

} // namespace
