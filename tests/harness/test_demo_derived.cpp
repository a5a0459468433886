// crm-demo-service's company holds one truth for each fact: a rename shows
// on the detail screens' timelines and in the user's own dynamics; contacts
// and the customer form's people have their pictures; a person's department
// is the one of the org chart; a number bound on the messenger's side is the
// account's; a briefing's prose types no figure; a deal's state is its own;
// an honour's period is named by its kind; and a restart keeps the notices
// a listing showed as read.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

QJsonObject objectAt(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toObject(); }

QJsonObject dataSetFile(const QString& folder, const char* name)
{
    QFile file(QDir(folder).filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(file.readAll()).object();
}

class DemoDerived : public DemoService {
protected:
    // As the fixture's own account.
    QJsonObject ask(const QByteArray& path, const QJsonObject& param = {}) const { return DemoService::ask(path, token, param); }
    // The company's colleagues as the CRM's colleague list gives them, by ID.
    QHash<QString, QJsonObject> colleagues() const
    {
        QHash<QString, QJsonObject> people;
        for (const QJsonValue& row : ask("/rest/tarnUser/getAll").value(QStringLiteral("list")).toArray())
            people.insert(textOf(row.toObject(), "ID"), row.toObject());
        return people;
    }
    // The whole timeline of records or dynamics of an object ("1" customer,
    // "4" deal, "2" contact), or a person's own (`objType` "").
    QJsonArray timeline(const char* kind, const QString& objType, const QString& id) const
    {
        QJsonObject param{{"page", "1"}, {"rowsPerPage", "500"}};
        if (objType.isEmpty()) {
            param.insert(QStringLiteral("type"), QStringLiteral("2"));
            param.insert(QStringLiteral("user"), id);
        } else {
            param.insert(QStringLiteral("type"), QStringLiteral("3"));
            param.insert(QStringLiteral("objType"), objType);
            param.insert(QStringLiteral("ID"), id);
        }
        return ask(QByteArray("/rest/") + kind + "/getList", param).value(QStringLiteral("list")).toArray();
    }
    // The demo's data set copied to a folder of its own, to be changed there.
    QString copiedDataSet()
    {
        const QDir from(QStringLiteral(CRM_DEMO_DATASET_DIR));
        for (const QString& name : from.entryList({QStringLiteral("*.json")}))
            EXPECT_TRUE(QFile::copy(from.filePath(name), QDir(dataSet.path()).filePath(name))) << qPrintable(name);
        EXPECT_TRUE(QDir().mkpath(QDir(dataSet.path()).filePath(QStringLiteral("pages"))));
        const QDir pages(from.filePath(QStringLiteral("pages")));
        for (const QString& name : pages.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(pages.filePath(name), QDir(dataSet.path()).filePath(QStringLiteral("pages/") + name)));
        return dataSet.path();
    }
    void rewrite(const char* name, const QJsonObject& content) const
    {
        QFile file(QDir(dataSet.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(content).toJson());
    }

    QString token;
    QTemporaryDir dataSet;
};

// After a rename the records on the customer's, deal's and contact's
// detail screens, their dynamics and the user's own dynamics name her as
// she is now, and the customer form shows its owner so.
TEST_F(DemoDerived, ARenameShowsOnTheDetailTimelinesAndInTheOwnDynamics)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QString before = textOf(colleagues().value(QStringLiteral("501")), "Name");
    const QString renamed = QStringLiteral("林小晓");
    ASSERT_NE(before, renamed);
    ASSERT_EQ(crm("/rest/tarnUser/save", token, {{"data", QJsonObject{{"Name", renamed}}}}).code(), 0);
    const QString picture = textOf(colleagues().value(QStringLiteral("501")), "Avatar");

    const struct {
        const char* objType;
        const char* id;
    } objects[] = {{"1", "cu02"}, {"4", "op002"}, {"2", "ct002"}, {"4", "op122"}};
    int hers = 0;
    for (const auto& object : objects) {
        SCOPED_TRACE(object.id);
        for (const QJsonValue& value : timeline("tarnRecord", QLatin1String(object.objType), QLatin1String(object.id))) {
            QJsonArray people{objectAt(value.toObject(), "OwnerID")};
            for (const QJsonValue& comment : value.toObject().value(QStringLiteral("Comment")).toArray())
                people.append(objectAt(comment.toObject(), "OwnerID"));
            for (const QJsonValue& like : value.toObject().value(QStringLiteral("Like")).toArray())
                people.append(like);
            for (const QJsonValue& person : people) {
                if (textOf(person.toObject(), "ID") != QLatin1String("501"))
                    continue;
                EXPECT_EQ(textOf(person.toObject(), "Name"), renamed) << qPrintable(textOf(value.toObject(), "ID"));
                if (person.toObject().contains(QStringLiteral("Avatar"))) {
                    EXPECT_EQ(textOf(person.toObject(), "Avatar"), picture);
                }
                ++hers;
            }
        }
    }
    EXPECT_GT(hers, 0);
    // The dynamics name people by their parts of type "99".
    int named = 0;
    const auto checkDynamics = [&](const QJsonArray& dynamics) {
        for (const QJsonValue& dynamic : dynamics)
            for (const QJsonValue& part : dynamic.toObject().value(QStringLiteral("Detail")).toArray())
                if (textOf(part.toObject(), "ObjType") == QLatin1String("99") && textOf(part.toObject(), "ID") == QLatin1String("501")) {
                    EXPECT_EQ(textOf(part.toObject(), "Name"), renamed);
                    ++named;
                }
    };
    checkDynamics(timeline("tarnDynamic", QStringLiteral("1"), QStringLiteral("cu02")));
    const int onTheCustomer = named;
    EXPECT_GT(onTheCustomer, 0);
    checkDynamics(timeline("tarnDynamic", QString(), QStringLiteral("501")));
    EXPECT_GT(named, onTheCustomer);
    // A customer of hers, as its form reads it.
    QString own;
    for (const QJsonValue& value : dataSetFile(QStringLiteral(CRM_DEMO_DATASET_DIR), "customers.json").value(QStringLiteral("customers")).toArray())
        if (textOf(value.toObject(), "ownerId") == QLatin1String("501") && own.isEmpty())
            own = textOf(value.toObject(), "id");
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(textOf(objectAt(ask("/rest/tarnAccount/get", {{"ID", own}}), "OwnerID"), "Name"), renamed);
}

// A person renames herself in her profile and opens a customer: its
// timeline names her anew, its contacts and its form's people show pictures.
TEST_F(DemoDerived, TheScreensShowTheRenameAndThePictures)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun run =
        runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_renamed_pictures")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// Every contact has a picture the service serves, and the customer and
// contact forms show their owner and participants with the pictures the
// colleague list gives them.
TEST_F(DemoDerived, ContactsAndTheFormsPeopleHavePictures)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QJsonArray contacts = ask("/rest/tarnContact/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}}).value(QStringLiteral("list")).toArray();
    ASSERT_FALSE(contacts.isEmpty());
    for (const QJsonValue& value : contacts) {
        const QString address = textOf(value.toObject(), "ImgPath");
        SCOPED_TRACE(textOf(value.toObject(), "Name").toStdString());
        ASSERT_FALSE(address.isEmpty());
        EXPECT_EQ(textOf(value.toObject(), "ThumbPath"), address);
        const RawAnswer picture = service.send("GET", QUrl(address).path().toUtf8(), {});
        EXPECT_EQ(picture.status, 200);
        EXPECT_FALSE(picture.body.isEmpty());
    }
    const QHash<QString, QJsonObject> people = colleagues();
    const auto checkPeople = [&](const QJsonObject& record) {
        QJsonArray shown{objectAt(record, "OwnerID")};
        for (const QJsonValue& person : record.value(QStringLiteral("RelUsers")).toArray())
            shown.append(person);
        for (const QJsonValue& person : shown) {
            const QString id = textOf(person.toObject(), "ID");
            SCOPED_TRACE(id.toStdString());
            EXPECT_TRUE(people.contains(id));
            EXPECT_FALSE(textOf(person.toObject(), "Avatar").isEmpty());
            EXPECT_EQ(textOf(person.toObject(), "Avatar"), textOf(people.value(id), "Avatar"));
        }
        return shown.size();
    };
    EXPECT_GT(checkPeople(ask("/rest/tarnAccount/get", {{"ID", "cu02"}})), 1);
    const QJsonObject contact = ask("/rest/tarnContact/get", {{"ID", "ct002"}});
    EXPECT_GE(checkPeople(contact), 1);
    EXPECT_FALSE(textOf(contact, "ThumbPath").isEmpty());
}

// A person's department is the one the org chart puts them in, wherever it
// shows: the colleague list, their profile, and a deal's people as the
// payment-owner picker reads them ("department|title").
TEST_F(DemoDerived, APersonsDepartmentIsTheOrgChartsOne)
{
    const QString folder = copiedDataSet();
    QJsonObject company = dataSetFile(folder, "company.json");
    QJsonArray moved;
    for (const QJsonValue& value : company.value(QStringLiteral("colleagues")).toArray()) {
        QJsonObject person = value.toObject();
        if (textOf(person, "id") == QLatin1String("502"))
            person.insert(QStringLiteral("deptId"), QStringLiteral("d2"));
        moved.append(person);
    }
    company.insert(QStringLiteral("colleagues"), moved);
    rewrite("company.json", company);
    ASSERT_TRUE(start({QStringLiteral("--dataset"), folder})) << qPrintable(service.errors());
    token = signIn();

    QHash<QString, QString> departments;
    for (const QJsonValue& value : company.value(QStringLiteral("departments")).toArray())
        departments.insert(textOf(value.toObject(), "id"), textOf(value.toObject(), "name"));
    QHash<QString, QString> shownAs; // id -> "department|title" as the chart makes them
    for (const QJsonValue& value : moved)
        shownAs.insert(textOf(value.toObject(), "id"),
                       departments.value(textOf(value.toObject(), "deptId")) + u'|' + textOf(value.toObject(), "title"));
    EXPECT_EQ(shownAs.value(QStringLiteral("502")), QStringLiteral("华东销售部|高级销售"));
    const QHash<QString, QJsonObject> people = colleagues();
    for (auto it = shownAs.cbegin(); it != shownAs.cend(); ++it)
        EXPECT_EQ(textOf(people.value(it.key()), "Dept") + u'|' + textOf(people.value(it.key()), "Title"), it.value())
            << qPrintable(it.key());
    const QJsonObject profile = objectAt(ask("/rest/tarnUser/summary", {{"ID", "502"}}), "obj");
    EXPECT_EQ(textOf(profile, "Dept"), QStringLiteral("华东销售部"));
    // op002 is 周一鸣's (502), with participants.
    const QJsonObject deal = ask("/rest/tarnOpportunity/get", {{"ID", "op002"}});
    QJsonArray dealPeople{objectAt(deal, "OwnerID")};
    for (const QJsonValue& person : deal.value(QStringLiteral("RelUsers")).toArray())
        dealPeople.append(person);
    EXPECT_EQ(textOf(dealPeople.first().toObject(), "ID"), QStringLiteral("502"));
    for (const QJsonValue& person : dealPeople)
        EXPECT_EQ(textOf(person.toObject(), "Dept") + u'|' + textOf(person.toObject(), "Title"),
                  shownAs.value(textOf(person.toObject(), "ID")));
}

// The messenger's number binding is the account's: a wrong code is refused,
// and the number it binds is the one the account side reports.
TEST_F(DemoDerived, ANumberBoundOnTheMessengersSideIsTheAccounts)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn(QStringLiteral("13800000002"));
    ASSERT_FALSE(token.isEmpty());
    const QString number = QStringLiteral("13700000041");
    // The messenger sends no client type and no code length.
    const auto messenger = [&](const QByteArray& command, const QList<QPair<QString, QString>>& fields) {
        return service.send("POST", "/rest/" + command,
                            form(QList<QPair<QString, QString>>{{"access_token", token}, {"type", "2"}, {"phone", number}} + fields));
    };
    ASSERT_EQ(messenger("user/requestVerifyCode", {}).code(), 0);
    const QString code = shownCode(number);
    ASSERT_FALSE(code.isEmpty()) << qPrintable(service.errors());
    const QString wrong = code == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
    EXPECT_NE(messenger("user/verifyCode", {{"code", wrong}}).code(), 0);
    const auto accountMobile = [&] {
        const RawAnswer info = service.send("POST", "/rest/user/getAccountInfo",
                                            form({{"access_token", token}, {"from_type", AppConfig::shared().clientType()}}));
        EXPECT_EQ(info.code(), 0) << info.body.constData();
        return info.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("mobile")).toString();
    };
    EXPECT_TRUE(accountMobile().isEmpty());
    ASSERT_EQ(messenger("user/verifyCode", {{"code", code}}).code(), 0);
    EXPECT_EQ(accountMobile(), number);
    // The number is the account's now: another account cannot bind it.
    token = signIn();
    EXPECT_NE(messenger("user/requestVerifyCode", {}).code(), 0);
}

// The briefings' prose types no figure the cards count: no amount, no
// share of a target, no count of new customers, won deals or visits.
TEST_F(DemoDerived, ABriefingsProseTypesNoFigure)
{
    static const QString digit = QStringLiteral("[0-9零一二两三四五六七八九十百千]");
    const QList<QRegularExpression> figures{
        QRegularExpression(digit + QStringLiteral("+(万|元)")),
        QRegularExpression(QStringLiteral("[0-9,]+\\.[0-9]{2}")),
        QRegularExpression(QStringLiteral("完成[^，。；]*") + digit + QStringLiteral("成")),
        QRegularExpression(QStringLiteral("(新增|赢单|拜访)(客户)?") + digit),
        QRegularExpression(QStringLiteral("(新增|赢单)") + digit + QStringLiteral("+个")),
    };
    QStringList prose;
    for (const QJsonValue& value : dataSetFile(QStringLiteral(CRM_DEMO_DATASET_DIR), "briefings.json").value(QStringLiteral("briefings")).toArray()) {
        prose << textOf(value.toObject(), "plan") << textOf(value.toObject(), "summary");
        for (const QJsonValue& comment : value.toObject().value(QStringLiteral("comments")).toArray())
            prose << textOf(comment.toObject(), "text");
    }
    ASSERT_FALSE(prose.isEmpty());
    for (const QString& text : std::as_const(prose))
        for (const QRegularExpression& figure : figures)
            EXPECT_FALSE(figure.match(text).hasMatch()) << qPrintable(text) << " / " << qPrintable(figure.pattern());
}

// A deal is stalled or voided by its own state: the heads show each deal's,
// a won or lost deal is neither, and the stalled deal of the detail screens
// is stalled.
TEST_F(DemoDerived, ADealsStateIsItsOwn)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    QHash<QString, QString> stages;
    for (const QJsonValue& value : dataSetFile(QStringLiteral(CRM_DEMO_DATASET_DIR), "customers.json").value(QStringLiteral("deals")).toArray())
        stages.insert(textOf(value.toObject(), "id"), textOf(value.toObject(), "stage"));
    int stalled = 0;
    int voided = 0;
    for (const QJsonValue& value : dataSetFile(QStringLiteral(CRM_DEMO_DATASET_DIR), "deals.json").value(QStringLiteral("deals")).toArray()) {
        const QString id = textOf(value.toObject(), "id");
        const QString state = textOf(value.toObject(), "status");
        const bool closed = stages.value(id) == QLatin1String("5") || stages.value(id) == QLatin1String("6");
        const QString expected = closed || state.isEmpty() ? QStringLiteral("1")
                                 : state == QLatin1String("voided") ? QStringLiteral("3")
                                                                    : QStringLiteral("2");
        stalled += expected == QLatin1String("2");
        voided += expected == QLatin1String("3");
        EXPECT_EQ(textOf(objectAt(ask("/rest/tarnOpportunity/summary", {{"ID", id}}), "obj"), "Status"), expected) << qPrintable(id);
    }
    EXPECT_GT(stalled, 0);
    EXPECT_GT(voided, 0);
    const QJsonObject detail = dataSetFile(QStringLiteral(CRM_DEMO_DATASET_DIR), "detail.json");
    EXPECT_EQ(textOf(objectAt(ask("/rest/tarnOpportunity/summary", {{"ID", textOf(detail, "stalledDeal")}}), "obj"), "Status"),
              QStringLiteral("2"));
}

// An honour's period is named by its kind: the week, month, quarter or
// year it was earned in, in the year its group names.
TEST_F(DemoDerived, AnHonoursPeriodIsNamedByItsKind)
{
    const QHash<QString, QRegularExpression> named{
        {QStringLiteral("1"), QRegularExpression(QStringLiteral("^\\d{4}年第([1-9]|[1-4]\\d|5[0-3])周$"))},
        {QStringLiteral("2"), QRegularExpression(QStringLiteral("^\\d{4}年([1-9]|1[0-2])月$"))},
        {QStringLiteral("3"), QRegularExpression(QStringLiteral("^\\d{4}年第[1-4]季度$"))},
        {QStringLiteral("4"), QRegularExpression(QStringLiteral("^\\d{4}年$"))},
    };
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    QSet<QString> kinds;
    for (const char* type : {"1", "2"})
        for (const QJsonValue& group : ask("/rest/tarnUser/getHonorList", {{"type", type}}).value(QStringLiteral("list")).toArray())
            for (const QJsonValue& value : group.toObject().value(QStringLiteral("list")).toArray()) {
                const QString term = textOf(value.toObject(), "HonorTerm");
                const QString kind = textOf(value.toObject(), "TimeType");
                kinds.insert(kind);
                ASSERT_TRUE(named.contains(kind)) << qPrintable(kind);
                EXPECT_TRUE(named.value(kind).match(term).hasMatch()) << qPrintable(kind + u' ' + term);
                EXPECT_EQ(term.left(4), textOf(group.toObject(), "year"));
            }
    // Weeks and months have ended since the company's first payment.
    EXPECT_TRUE(kinds.contains(QStringLiteral("1")) && kinds.contains(QStringLiteral("2"))) << kinds.size();
}

// The periods that ended last are named as a salesperson names them, across
// the turn of a year too: the week of 28 December 2026 to 3 January 2027 is
// the 53rd of 2026.
TEST_F(DemoDerived, TheLastEndedPeriodsAreNamedAcrossTheTurnOfAYear)
{
    const struct {
        QDateTime laidDown;
        const char* week;
        const char* month;
        const char* quarter;
        const char* year;
    } cases[] = {
        {QDateTime(QDate(2027, 1, 5), QTime(10, 0)), "2026年第53周", "2026年12月", "2026年第4季度",
         "2026年"},
        {QDateTime(QDate(2026, 1, 6), QTime(10, 0)), "2026年第1周", "2025年12月", "2025年第4季度",
         "2025年"},
        // The company's first payment falls in 2026: no year has ended since.
        {QDateTime(QDate(2026, 12, 15), QTime(10, 0)), "2026年第50周", "2026年11月",
         "2026年第3季度", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.laidDown.toString(Qt::ISODate)));
        ASSERT_TRUE(restartLaidDownAt(c.laidDown)) << qPrintable(service.errors());
        token = signIn();
        // Every salesperson's titles, praising and teasing: each period
        // ended has its first and last places.
        QSet<QString> shown;
        for (int user = 501; user <= 509; ++user)
            for (const char* type : {"1", "2"})
                for (const QJsonValue& group :
                     ask("/rest/tarnUser/getHonorList",
                         {{"user", QString::number(user)}, {"type", type}})
                         .value(QStringLiteral("list"))
                         .toArray())
                    for (const QJsonValue& value :
                         group.toObject().value(QStringLiteral("list")).toArray())
                        shown.insert(textOf(value.toObject(), "TimeType") + u'/' +
                                     textOf(value.toObject(), "HonorTerm"));
        const QStringList all = shown.values();
        for (const auto& [kind, term] :
             {std::pair{"1", c.week}, {"2", c.month}, {"3", c.quarter}, {"4", c.year}})
            if (*term) {
                EXPECT_TRUE(shown.contains(QLatin1String(kind) + u'/' + QString::fromUtf8(term)))
                    << term << ' ' << qPrintable(all.join(u' '));
            }
    }
}

// The notices a listing showed stay read after a restart of the service;
// the state file keeps which were read, not the listings.
TEST_F(DemoDerived, ARestartKeepsTheNoticesAListingShowedRead)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const auto box = [&](int n) {
        return ask("/rest/tarnNotice/getList", {{"box", QString::number(n)}, {"page", "1"}, {"rowsPerPage", "50"}});
    };
    const QJsonArray unread = box(1).value(QStringLiteral("unread")).toArray();
    int opened = 0;
    for (int n = 1; n <= 4 && opened == 0; ++n)
        if (unread.at(n - 1).toInt() > 0)
            opened = n;
    ASSERT_GT(opened, 0) << "no box with unread notices";
    // Listing box 1 above read box 1; the one opened now is read too.
    box(opened);
    const QJsonArray after = box(opened == 4 ? 3 : 4).value(QStringLiteral("unread")).toArray();
    EXPECT_EQ(after.at(opened - 1).toInt(), 0);
    EXPECT_EQ(after.at(0).toInt(), 0);
    service.stop();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QJsonArray kept = box(opened == 4 ? 3 : 4).value(QStringLiteral("unread")).toArray();
    EXPECT_EQ(kept.at(opened - 1).toInt(), 0);
    EXPECT_EQ(kept.at(0).toInt(), 0);
    // The other account's notices are hers still.
    token = signIn(QStringLiteral("13800000002"));
    EXPECT_EQ(box(1).value(QStringLiteral("unread")).toArray().size(), 4);
    QFile state(QDir(data.path()).filePath(QStringLiteral("state.jsonl")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_FALSE(state.readAll().contains("tarnNotice/getList"));
}

} // namespace
