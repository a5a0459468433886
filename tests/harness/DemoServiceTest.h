#pragma once

// The demo service as its tests start it: in a fresh data folder, with the
// welcome pushed soon, and the demo account's requests over raw HTTP.
#include "CrmTest.h"
#include "ServiceProcess.h"
#include "TestCompression.h"
#include "foundation/AppConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

class DemoService : public CrmTest {
protected:
    static inline const QString kPhone = QStringLiteral("13800000001");
    static inline const QString kPassword = QStringLiteral("demo1234");
    static inline const QByteArray kLoginPath = "/rest/oauth2/loginNewWithDeviceId";

    static QByteArray form(const QList<QPair<QString, QString>>& fields)
    {
        QByteArray body;
        for (const auto& [name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        return body;
    }

    static QByteArray loginForm(const QString& password, bool withUser = true, const QString& phone = kPhone)
    {
        const AppConfig& config = AppConfig::shared();
        QList<QPair<QString, QString>> fields{{"password", password}, {"client_id", config.clientId()},
                                              {"client_secret", config.clientSecret()}, {"from_type", config.clientType()},
                                              {"device_id", "dev-1"}, {"device_name", "测试机"}, {"device_model", "x"}};
        if (withUser)
            fields.prepend({"username", phone});
        return form(fields);
    }

    // The JSON a CRM reply's "data" carries.
    static QJsonValue crmData(const RawAnswer& answer)
    {
        const QByteArray packed = QByteArray::fromBase64(answer.json().value(QStringLiteral("data")).toString().toLatin1());
        const QByteArray inflated = TestCompression::inflate(packed);
        const QJsonDocument document = QJsonDocument::fromJson(inflated.isNull() ? packed : inflated);
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }

    // The service's time, read from a file while it runs (--clock).
    QString serviceClockFile() const { return QDir(data.path()).filePath(QStringLiteral("service-clock.txt")); }
    // Starts the service with its clock pinned at `time` (a fresh data
    // folder: the company is laid down then).
    bool startAt(const QDateTime& time, const QStringList& more = {})
    {
        return setServiceClock(serviceClockFile(), time)
               && start(QStringList{QStringLiteral("--clock"), serviceClockFile()} + more);
    }
    // Lays the company down afresh at `time` (the state so far set aside)
    // and keeps the clock pinned there.
    bool restartLaidDownAt(const QDateTime& time)
    {
        service.stop();
        return startAt(time, {QStringLiteral("--reset")});
    }
    bool start(const QStringList& more = {})
    {
        return service.start(QStringLiteral(CRM_DEMO_SERVICE_PATH),
                             QStringList{QStringLiteral("--data"), data.path(), QStringLiteral("--push-delay"),
                                         QStringLiteral("300")} + more);
    }
    // Signs in as the demo account (or the account of `phone`); its token.
    QString signIn(const QString& phone = kPhone) const
    {
        const RawAnswer answer = service.send("POST", kLoginPath, loginForm(kPassword, true, phone));
        return answer.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();
    }
    RawAnswer crm(const QByteArray& path, const QString& token, const QJsonObject& param) const
    {
        return service.send("POST", path + "?access_token=" + token.toUtf8(),
                            form({{"param", QString::fromUtf8(QJsonDocument(param).toJson(QJsonDocument::Compact))}}));
    }
    // A CRM read or write that must succeed: its "data"; a refusal fails the test.
    QJsonObject ask(const QByteArray& path, const QString& token, const QJsonObject& param = {}) const
    {
        const RawAnswer answer = crm(path, token, param);
        EXPECT_EQ(answer.code(), 0) << path.constData() << ' ' << answer.body.constData();
        return crmData(answer).toObject();
    }
    // A messenger command as the token's user ("qz_id" 1001): its "data"; a refusal fails the test.
    QJsonValue im(const QByteArray& command, const QString& token, QList<QPair<QString, QString>> fields = {}) const
    {
        fields.prepend({QStringLiteral("qz_id"), QStringLiteral("1001")});
        fields.prepend({QStringLiteral("access_token"), token});
        const RawAnswer answer = service.send("POST", "/rest/" + command, form(fields));
        EXPECT_EQ(answer.json().value(QStringLiteral("error_code")).toInt(), 0) << command.constData() << ' ' << answer.body.constData();
        return answer.json().value(QStringLiteral("data"));
    }
    // The code the service shows for `phone` (the demo prints the codes it "sends").
    QString shownCode(const QString& phone)
    {
        static const QRegularExpression shown(QStringLiteral("短信验证码 (\\d+) 已发往 (\\d+)"));
        QString code;
        pumpUntil([&] {
            for (const QRegularExpressionMatch& match : shown.globalMatch(service.errors()))
                if (match.captured(2) == phone)
                    code = match.captured(1);
            return !code.isEmpty();
        });
        return code;
    }
    // The names of the whole customer list as the token's user sees it.
    QStringList customerNames(const QString& token) const
    {
        const RawAnswer answer = crm("/rest/tarnAccount/getList", token, {{"scope", "7"}, {"rowsPerPage", "-1"}});
        QStringList names;
        for (const QJsonValue& row : crmData(answer).toObject().value(QStringLiteral("list")).toArray())
            names.append(row.toObject().value(QStringLiteral("Name")).toString());
        return names;
    }

    // The home's 动态 of the token's user as the client pages them: the
    // summary's first page, then the further pages until a short one.
    QJsonArray homeDynamicsPaged(const QString& token) const
    {
        const QJsonObject records = crmData(crm("/rest/tarnFrontPage/summary", token, {{"type", "2"}}))
                                        .toObject().value(QStringLiteral("records")).toObject();
        QJsonArray all = records.value(QStringLiteral("list")).toArray();
        QJsonArray page = all;
        for (int next = 2; page.size() >= 25 && next < 200; ++next) {
            page = crmData(crm("/rest/tarnDynamic/getList", token,
                               {{"type", "1"}, {"page", QString::number(next)}, {"timestamp", records.value(QStringLiteral("timestamp"))}}))
                       .toObject().value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : page)
                all.append(row);
        }
        return all;
    }

    // The lines of that kind in the state file (read while the service is stopped).
    QList<QJsonObject> stateLines(const QString& kind) const
    {
        QFile state(QDir(data.path()).filePath(QStringLiteral("state.jsonl")));
        QList<QJsonObject> lines;
        if (!state.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : state.readAll().split('\n'))
            if (const QJsonObject entry = QJsonDocument::fromJson(line).object(); entry.value("kind") == kind)
                lines.append(entry);
        return lines;
    }

    // Lays the data set down at `when`: a state file holding only its first
    // line, as a fresh start writes it, with that time.
    void layDownAt(const QDateTime& when)
    {
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        service.stop();
        const QList<QJsonObject> laid = stateLines(QStringLiteral("laid"));
        ASSERT_EQ(laid.size(), 1);
        QJsonObject line = laid.first();
        line.insert(QStringLiteral("time"), when.toSecsSinceEpoch());
        QFile state(QDir(data.path()).filePath(QStringLiteral("state.jsonl")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    // The day the data set's files were written against (company.json's
    // "writtenOn"): laid down on it, the service shows the files' own dates.
    static QDate dataSetWrittenOn()
    {
        QFile file(QDir(QStringLiteral(CRM_DEMO_DATASET_DIR)).filePath(QStringLiteral("company.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QDate::fromString(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("writtenOn")).toString(),
                                 Qt::ISODate);
    }

    QTemporaryDir data;
    ServiceProcess service;
};
