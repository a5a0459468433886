// crm-demo-service's reach: the work map narrowed to a department or a person
// pins that department's or person's customers the asker may see, worked out
// here from the data set's org chart and owners; and the messenger's
// department tree, walked as the client walks it, reaches every person.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSecondPhone = QStringLiteral("13800000002");

QJsonObject dataSetFile(const char* name)
{
    QFile file(QStringLiteral(CRM_DEMO_DATASET_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The org chart and the customers' owners of the data set, read on their own.
struct Chart {
    QHash<QString, QString> parentOf;     // department -> parent
    QHash<QString, QString> departmentOf; // person -> department
    QStringList departments;
    QStringList people;

    Chart()
    {
        const QJsonObject company = dataSetFile("company.json");
        for (const QJsonValue& value : company.value(QStringLiteral("departments")).toArray()) {
            departments.append(textOf(value.toObject(), "id"));
            parentOf.insert(departments.last(), textOf(value.toObject(), "parentId"));
        }
        for (const QJsonValue& value : company.value(QStringLiteral("colleagues")).toArray()) {
            people.append(textOf(value.toObject(), "id"));
            departmentOf.insert(people.last(), textOf(value.toObject(), "deptId"));
        }
    }
    // Whether `department` is `top` or lies below it.
    bool within(QString department, const QString& top) const
    {
        for (int depth = 0; !department.isEmpty() && depth <= departments.size(); ++depth, department = parentOf.value(department))
            if (department == top)
                return true;
        return false;
    }
};

struct Owned {
    QString name;
    QString owner;
    QStringList takingPart;
    bool placed = false;
};

QList<Owned> customersOfDataSet()
{
    QList<Owned> all;
    for (const QJsonValue& value : dataSetFile("customers.json").value(QStringLiteral("customers")).toArray()) {
        const QJsonObject c = value.toObject();
        Owned owned{textOf(c, "name"), textOf(c, "ownerId"), {}, !textOf(c, "lat").isEmpty() && !textOf(c, "lng").isEmpty()};
        for (const QJsonValue& id : c.value(QStringLiteral("relUserIds")).toArray())
            owned.takingPart.append(id.toString());
        all.append(owned);
    }
    return all;
}

// Names in order, one string, so that a difference reads plainly.
std::string sortedNames(const QSet<QString>& names)
{
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    return sorted.join(u',').toStdString();
}

class DemoReach : public DemoService {
protected:
    // The pins of the work map narrowed to `sub`, asked as the map asks: its
    // own scope, every row, the chosen person or department.
    QSet<QString> pins(const QString& token, const QJsonObject& sub) const
    {
        const RawAnswer answer = crm("/rest/tarnAccount/getList", token,
                                     {{"page", "1"}, {"rowsPerPage", "-1"}, {"scope", "1"}, {"sub", sub}});
        EXPECT_EQ(answer.code(), 0) << answer.body.constData();
        QSet<QString> names;
        for (const QJsonValue& row : crmData(answer).toObject().value(QStringLiteral("list")).toArray())
            if (!textOf(row.toObject(), "Lat").isEmpty() && !textOf(row.toObject(), "Lng").isEmpty())
                names.insert(textOf(row.toObject(), "Name"));
        return names;
    }
};

// For each account, each person and each department with and without those
// below it ("0" the asker's own), the map pins exactly the customers of that
// person or department which the asker owns, takes part in, or which
// belong to the people below a manager.
TEST_F(DemoReach, TheMapByDepartmentOrPersonPinsWhatTheAskerMaySee)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const Chart chart;
    const QList<Owned> customers = customersOfDataSet();
    const struct {
        QString phone;
        QString me;
        bool manager;
    } accounts[] = {{kPhone, QStringLiteral("501"), true}, {kSecondPhone, QStringLiteral("503"), false}};
    int pinned = 0;
    for (const auto& account : accounts) {
        const QString token = signIn(account.phone);
        ASSERT_FALSE(token.isEmpty()) << qPrintable(account.phone);
        const QString home = chart.departmentOf.value(account.me);
        const auto seen = [&](const Owned& c) {
            return c.owner == account.me || c.takingPart.contains(account.me)
                   || (account.manager && chart.within(chart.departmentOf.value(c.owner), home));
        };
        struct Case {
            QJsonObject sub;
            std::function<bool(const Owned&)> covers;
        };
        QList<Case> cases;
        for (const QString& person : chart.people)
            cases.append({QJsonObject{{"type", "1"}, {"ID", person}, {"name", person}},
                          [person](const Owned& c) { return c.owner == person; }});
        for (QString department : chart.departments + QStringList{QStringLiteral("0")}) {
            const QString id = department;
            if (department == QLatin1String("0"))
                department = home;
            cases.append({QJsonObject{{"type", "2"}, {"ID", id}, {"name", id}},
                          [&chart, department](const Owned& c) { return chart.departmentOf.value(c.owner) == department; }});
            cases.append({QJsonObject{{"type", "3"}, {"ID", id}, {"name", id}},
                          [&chart, department](const Owned& c) { return chart.within(chart.departmentOf.value(c.owner), department); }});
        }
        for (const Case& one : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(account.phone, QString::fromUtf8(QJsonDocument(one.sub).toJson(QJsonDocument::Compact))).toStdString());
            QSet<QString> expected;
            for (const Owned& c : customers)
                if (c.placed && seen(c) && one.covers(c))
                    expected.insert(c.name);
            const QSet<QString> answered = pins(token, one.sub);
            EXPECT_EQ(sortedNames(answered), sortedNames(expected));
            pinned += answered.size();
        }
    }
    // The table reaches pins at all: the manager's sales centre holds every owner's.
    EXPECT_GT(pinned, 100);
    EXPECT_EQ(pins(signIn(), {{"type", "3"}, {"ID", "0"}, {"name", "销售中心"}}).size(), customers.size());
}

// The messenger's 部门 walked as the client walks it: a department with
// sub-departments opens its sub-departments, one without opens its people;
// every person of the company is reached there, in their own department.
TEST_F(DemoReach, EveryPersonIsReachedThroughTheDepartmentTree)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject company = dataSetFile("company.json");
    QHash<QString, QString> departmentName;
    for (const QJsonValue& value : company.value(QStringLiteral("departments")).toArray())
        departmentName.insert(textOf(value.toObject(), "id"), textOf(value.toObject(), "name"));
    QHash<QString, QString> expected; // name -> the name of their department
    for (const QJsonValue& value : company.value(QStringLiteral("colleagues")).toArray())
        expected.insert(textOf(value.toObject(), "name"), departmentName.value(textOf(value.toObject(), "deptId")));

    QHash<QString, QString> reached;
    QStringList levels{QStringLiteral("0")};
    for (int walked = 0; !levels.isEmpty() && walked < 100; ++walked) {
        const QString parent = levels.takeFirst();
        const RawAnswer answer = service.send("POST", "/rest/dept/getDeptList",
                                              form({{"access_token", token}, {"qz_id", "1001"}, {"parent_id", parent}}));
        for (const QJsonValue& value : QJsonDocument::fromJson(answer.body).array()) {
            const QJsonObject row = value.toObject();
            if (textOf(row, "have_sub").toInt() >= 1) {
                levels.append(textOf(row, "id"));
                continue;
            }
            const QJsonArray people = im("user/userListInQZ", token,
                                         {{"deptid", textOf(row, "id")}, {"page", "1"}, {"count", "100"}}).toArray();
            for (const QJsonValue& person : people)
                reached.insert(textOf(person.toObject(), "name"), textOf(row, "sub_name"));
        }
    }
    const auto shown = [](const QHash<QString, QString>& seats) {
        QStringList lines;
        for (auto it = seats.cbegin(); it != seats.cend(); ++it)
            lines.append(it.key() + u'@' + it.value());
        lines.sort();
        return lines.join(u',').toStdString();
    };
    EXPECT_EQ(shown(reached), shown(expected));
}

// The work map through 按部门查看 as a person uses it: a department of the
// sales centre pins its people's customers.
TEST_F(DemoReach, TheWorkMapByDepartmentShowsPins)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun map = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_work_map_departments")));
    ASSERT_TRUE(map.succeeded()) << qPrintable(map.report());
}

} // namespace
