// crm-demo-service's people: every colleague has a profile (name, title,
// department, picture, superior) and check-ins; the messenger names and
// pictures everyone as the CRM does, its departments are the company's org
// chart; the honours are this year's; and a rename shows wherever the
// service names the user.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class DemoPeople : public DemoService {
protected:
    // As the fixture's own account.
    QJsonObject ask(const QByteArray& path, const QJsonObject& param = {}) const { return DemoService::ask(path, token, param); }
    // A messenger command as the client sends it (a form; a call's people as form-data parts).
    QJsonObject im(const QByteArray& command, const QList<QPair<QString, QString>>& fields, bool parts = false) const
    {
        const QList<QPair<QString, QString>> all = QList<QPair<QString, QString>>{{"access_token", token}, {"qz_id", "1001"}} + fields;
        if (!parts)
            return service.send("POST", "/rest/" + command, form(all)).json();
        QByteArray body;
        for (const auto& [name, value] : all)
            body += "--B1\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
        body += "--B1--\r\n";
        return service.send("POST", "/rest/" + command + "?access_token=" + token.toUtf8(), body,
                            "multipart/form-data; boundary=B1").json();
    }
    // The company's colleagues as the CRM's colleague list gives them, by ID.
    QHash<QString, QJsonObject> colleagues() const
    {
        QHash<QString, QJsonObject> people;
        for (const QJsonValue& row : ask("/rest/tarnUser/getAll").value(QStringLiteral("list")).toArray())
            people.insert(row.toObject().value(QStringLiteral("ID")).toString(), row.toObject());
        return people;
    }
    static QJsonObject dataFile(const char* name)
    {
        QFile file(QStringLiteral(CRM_DEMO_DATASET_DIR "/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    static QString textOf(const QJsonObject& object, const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
    }

    QString token;
};

// Every colleague opens a profile with a name, a title, a department and a
// picture, whose superior is a colleague (nobody only above the top), and
// check-ins of their own, which those above them read and anyone else is
// refused; the colleague list carries each one's title.
TEST_F(DemoPeople, EveryColleagueHasAProfileATitleAndTraces)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QHash<QString, QJsonObject> people = colleagues();
    ASSERT_EQ(people.size(), dataFile("company.json").value(QStringLiteral("colleagues")).toArray().size());
    QSet<QString> names;
    for (const QJsonObject& person : people)
        names.insert(textOf(person, "Name"));
    int withoutSuperior = 0;
    for (auto it = people.cbegin(); it != people.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(textOf(*it, "Title").isEmpty());
        const QJsonObject profile = ask("/rest/tarnUser/summary", {{"ID", it.key()}}).value(QStringLiteral("obj")).toObject();
        for (const char* key : {"Name", "Title", "Dept", "Avatar", "Mobile"})
            EXPECT_EQ(textOf(profile, key), textOf(*it, key)) << key;
        EXPECT_FALSE(textOf(profile, "Name").isEmpty());
        EXPECT_EQ(textOf(profile, "Company"), QStringLiteral("星河科技有限公司"));
        const QString superior = textOf(profile, "Superior");
        if (superior.isEmpty())
            ++withoutSuperior;
        else
            EXPECT_TRUE(names.contains(superior)) << qPrintable(superior);
        const RawAnswer traces = crm("/rest/tarnUser/getTrace", token, {{"user", it.key()}, {"page", "1"}});
        if (ask("/rest/tarnUser/summary", {{"ID", it.key()}}).value(QStringLiteral("relation")).toInt() == 3) {
            EXPECT_EQ(traces.code(), 50000) << traces.body.constData();
            continue;
        }
        EXPECT_FALSE(crmData(traces).toObject().value(QStringLiteral("list")).toArray().isEmpty());
    }
    EXPECT_EQ(withoutSuperior, 1);
    EXPECT_EQ(textOf(ask("/rest/tarnUser/summary", {{"ID", "501"}}).value(QStringLiteral("obj")).toObject(), "Superior"),
              textOf(people.value(QStringLiteral("516")), "Name"));
}

// The messenger's departments are the org chart of the CRM: the same
// departments, one level under another as there, each listing its people
// and those below; the user's messenger department is her CRM department.
TEST_F(DemoPeople, TheMessengerDepartmentsAreTheOrgChart)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    // name -> the parent's name, walked from the top of the messenger's tree.
    QHash<QString, QString> chart;
    QHash<QString, QString> idOf;
    QStringList parents{QStringLiteral("0")};
    QHash<QString, QString> nameOf{{QStringLiteral("0"), QString()}};
    while (!parents.isEmpty()) {
        const QString parent = parents.takeFirst();
        const RawAnswer answer = service.send("POST", "/rest/dept/getDeptList",
                                              form({{"access_token", token}, {"qz_id", "1001"}, {"parent_id", parent}}));
        for (const QJsonValue& row : QJsonDocument::fromJson(answer.body).array()) {
            const QString id = textOf(row.toObject(), "id");
            const QString name = textOf(row.toObject(), "sub_name");
            // The seat of a department's own people, named as it (test_demo_reach.cpp).
            if (name == nameOf.value(parent))
                continue;
            chart.insert(name, nameOf.value(parent));
            idOf.insert(name, id);
            nameOf.insert(id, name);
            parents.append(id);
        }
    }
    QHash<QString, QString> crmChart;
    QHash<QString, QString> crmName;
    const QJsonArray departments = dataFile("company.json").value(QStringLiteral("departments")).toArray();
    for (const QJsonValue& d : departments)
        crmName.insert(textOf(d.toObject(), "id"), textOf(d.toObject(), "name"));
    for (const QJsonValue& d : departments)
        crmChart.insert(textOf(d.toObject(), "name"), crmName.value(textOf(d.toObject(), "parentId")));
    EXPECT_EQ(chart, crmChart);

    const QJsonObject me = service.send("POST", "/rest/user/getUserInfoInQZ",
                                        form({{"access_token", token}, {"qz_id", "1001"}, {"id", "0"}})).json();
    const QString crmDept = textOf(ask("/rest/tarnUser/summary", {{"ID", "501"}}).value(QStringLiteral("obj")).toObject(), "Dept");
    EXPECT_EQ(textOf(me, "dept_name"), crmDept);
    EXPECT_EQ(textOf(me, "dept_id"), idOf.value(crmDept));
    // 销售中心 lists its own people and those of the departments under it.
    const QJsonArray listed = im("user/userListInQZ", {{"deptid", idOf.value(crmDept)}, {"page", "1"}, {"count", "50"}})
                                  .value(QStringLiteral("data")).toArray();
    QStringList members;
    for (const QJsonValue& person : listed)
        members.append(textOf(person.toObject(), "name"));
    for (const char* name : {"林晓", "周一鸣", "郑红"})
        EXPECT_TRUE(members.contains(QString::fromUtf8(name))) << name << ' ' << qPrintable(members.join(u','));
    EXPECT_FALSE(members.contains(QStringLiteral("李娜")));
}

// The conversation list, every message and a running call's people carry
// the names and pictures the CRM gives the same people.
TEST_F(DemoPeople, TheMessengerNamesAndPicturesEveryone)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QHash<QString, QJsonObject> people = colleagues();
    const auto pictureOf = [&](const QString& id) { return textOf(people.value(id), "Avatar"); };
    const QJsonArray rows = im("im/im_init", {}).value(QStringLiteral("data")).toObject().value(QStringLiteral("recentlyList")).toArray();
    ASSERT_FALSE(rows.isEmpty());
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        SCOPED_TRACE(textOf(row, "name").toStdString());
        if (textOf(row, "obj_type") == QLatin1String("0")) {
            EXPECT_EQ(textOf(row, "avatar"), pictureOf(textOf(row, "id")));
            EXPECT_FALSE(textOf(row, "avatar").isEmpty());
        } else {
            EXPECT_FALSE(row.value(QStringLiteral("avatar")).toArray().isEmpty());
        }
    }
    // A discussion's and a one-to-one conversation's messages.
    for (const auto& [ftype, fid] : {std::pair{"2", "901"}, std::pair{"2", "902"}, std::pair{"0", "502"}}) {
        SCOPED_TRACE(fid);
        const QJsonArray messages = im("im/getChatMsg", {{"ftype", ftype}, {"fid", fid}, {"start", "0"}, {"num", "20"},
                                                         {"include_self", "1"}, {"user_id", "501"}})
                                        .value(QStringLiteral("data")).toArray();
        ASSERT_FALSE(messages.isEmpty());
        for (const QJsonValue& value : messages) {
            const QJsonObject message = value.toObject();
            EXPECT_EQ(textOf(message, "mh"), textOf(people.value(textOf(message, "uid")), "Name"));
            EXPECT_EQ(textOf(message, "avatar"), pictureOf(textOf(message, "uid")));
            EXPECT_FALSE(textOf(message, "mh").isEmpty());
        }
    }
    // The user's own messenger profile (her tile on the call screen) and a
    // running call: the caller and the colleague called with their pictures.
    const QJsonObject me = service.send("POST", "/rest/user/getUserInfoInQZ",
                                        form({{"access_token", token}, {"qz_id", "1001"}, {"id", "0"}})).json();
    EXPECT_EQ(textOf(me, "avatar"), pictureOf(QStringLiteral("501")));
    const QString session = textOf(im("talk/talk", {{"members[502]", "13900000502"}}, true)
                                       .value(QStringLiteral("data")).toObject(), "session_id");
    ASSERT_FALSE(session.isEmpty());
    const QJsonArray linker = im("talk/getTalkLog", {{"session_id", session}}, true)
                                  .value(QStringLiteral("data")).toObject().value(QStringLiteral("linker")).toArray();
    ASSERT_EQ(linker.size(), 2);
    for (const QJsonValue& person : linker) {
        EXPECT_EQ(textOf(person.toObject(), "avatar"), pictureOf(textOf(person.toObject(), "member_id")));
        EXPECT_FALSE(textOf(person.toObject(), "avatar").isEmpty());
    }
    // The finished calls name their people as the CRM does.
    for (const QJsonValue& record : im("talk/getRecentTalkRecord", {{"max_id", "999999"}}).value(QStringLiteral("data")).toArray())
        for (const QJsonValue& person : record.toObject().value(QStringLiteral("linker")).toArray()) {
            const QString id = textOf(person.toObject(), "member_id");
            EXPECT_EQ(textOf(person.toObject(), "name"), textOf(people.value(id), "Name"));
            EXPECT_EQ(textOf(person.toObject(), "avatar"), pictureOf(id));
        }
}

// The user's honours are praise in her department, the newest shown on her
// profile.
TEST_F(DemoPeople, TheHonoursAreThisYearsInTheUsersDepartment)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QJsonObject me = ask("/rest/tarnUser/summary", {{"ID", "501"}}).value(QStringLiteral("obj")).toObject();
    const QJsonArray groups = ask("/rest/tarnUser/getHonorList", {{"type", "1"}}).value(QStringLiteral("list")).toArray();
    ASSERT_FALSE(groups.isEmpty());
    // The newest of them is of a period that ended this year or the last.
    EXPECT_GE(textOf(groups.first().toObject(), "year").toInt(), QDate::currentDate().year() - 1);
    QStringList titles;
    for (const QJsonValue& group : groups)
        for (const QJsonValue& value : group.toObject().value(QStringLiteral("list")).toArray()) {
            const QJsonObject title = value.toObject();
            EXPECT_EQ(textOf(title, "Dept"), textOf(me, "Dept"));
            EXPECT_EQ(textOf(title, "Year"), textOf(group.toObject(), "year"));
            titles.append(textOf(title, "TimeType") + u'/' + textOf(title, "Honor") + u'/' + textOf(title, "HonorTerm"));
        }
    // Praise: a first, second or third place.
    ASSERT_FALSE(titles.isEmpty());
    for (const QString& title : std::as_const(titles))
        EXPECT_TRUE(QStringList({"1", "2", "3"}).contains(title.section(u'/', 1, 1))) << qPrintable(title);
    const QJsonObject shown = me.value(QStringLiteral("Honor")).toObject();
    EXPECT_EQ(textOf(shown, "TimeType") + u'/' + textOf(shown, "Honor") + u'/' + textOf(shown, "HonorTerm"), titles.first());
}

// After a rename the user's records, briefings, messages, calls, the
// colleagues' pickers and her colleagues' "直属上级" name her by her new name.
TEST_F(DemoPeople, ARenameShowsEverywhere)
{
    // Late in the evening, when the day's own report is written.
    ASSERT_TRUE(startAt(QDateTime(QDate::currentDate(), QTime(23, 30))))
        << qPrintable(service.errors());
    token = signIn();
    const QString renamed = QStringLiteral("林小晓");
    ASSERT_EQ(crm("/rest/tarnUser/save", token, {{"data", QJsonObject{{"Name", renamed}}}}).code(), 0);

    const auto ownerName = [](const QJsonValue& record) {
        return record.toObject().value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("Name")).toString();
    };
    EXPECT_EQ(ownerName(ask("/rest/tarnRecord/get", {{"ID", "rc01"}})), renamed);
    int own = 0;
    const QJsonObject today{{"TimeType", "day"}, {"TimePeriod", QDate::currentDate().toString(Qt::ISODate)}, {"Type", "1"}};
    for (const QJsonValue& briefing : ask("/rest/tarnBriefing/getBriefingList", {{"option", today}}).value(QStringLiteral("list")).toArray())
        if (briefing.toObject().value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString() == QLatin1String("501")) {
            EXPECT_EQ(ownerName(briefing), renamed);
            ++own;
        }
    EXPECT_GT(own, 0);
    EXPECT_EQ(textOf(colleagues().value(QStringLiteral("501")), "Name"), renamed);
    EXPECT_EQ(textOf(ask("/rest/tarnUser/summary", {{"ID", "502"}}).value(QStringLiteral("obj")).toObject(), "Superior"), renamed);
    bool hers = false;
    for (const QJsonValue& message : im("im/getChatMsg", {{"ftype", "0"}, {"fid", "502"}, {"start", "0"}, {"num", "20"},
                                                          {"include_self", "1"}, {"user_id", "501"}})
                                         .value(QStringLiteral("data")).toArray())
        if (textOf(message.toObject(), "uid") == QLatin1String("501")) {
            EXPECT_EQ(textOf(message.toObject(), "mh"), renamed);
            hers = true;
        }
    EXPECT_TRUE(hers);
    const QString session = textOf(im("talk/talk", {{"members[502]", "13900000502"}}, true)
                                       .value(QStringLiteral("data")).toObject(), "session_id");
    QStringList called;
    for (const QJsonValue& person : im("talk/getTalkLog", {{"session_id", session}}, true)
                                        .value(QStringLiteral("data")).toObject().value(QStringLiteral("linker")).toArray())
        called.append(textOf(person.toObject(), "name"));
    EXPECT_TRUE(called.contains(renamed)) << qPrintable(called.join(u','));
}

// A person opens a discussion chat: every sender shows by name and picture.
TEST_F(DemoPeople, ADiscussionChatShowsItsSenders)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_people")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
