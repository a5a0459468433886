// The days the demo company's history keeps, read through the service's
// replies at the hours and days a person may start it on: a payment and
// the dynamic that registers it share their day, and the check-ins, with
// their dynamics, fall on working days.
#include "CrmModel.h"
#include "CrmTest.h"
#include "LaidDownDemo.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

namespace {

class DemoHistoryDays : public CrmTest {
protected:
    void TearDown() override
    {
        FakeBackend::setClock({});
        CrmTest::TearDown();
    }
    // The company laid down at `moment`, the service's clock held there, and signed in.
    std::unique_ptr<LaidDown> layDownAt(const QDateTime& moment)
    {
        FakeBackend::setClock([moment] { return moment; });
        auto laid = std::make_unique<LaidDown>(QDir(folder.path()).filePath(QStringLiteral("none.jsonl")));
        EXPECT_TRUE(laid->signIn());
        return laid;
    }
    QTemporaryDir folder;
};

QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toVariant().toString();
}

QDate dayOf(const QString& time) { return QDate::fromString(time.left(10), Qt::ISODate); }

// A dynamic's time, its day and clock.
QDateTime timeOfRow(const QJsonObject& row)
{
    return QDateTime::fromString(textOf(row.value(QStringLiteral("Time")).toObject(), "DetailTime"),
                                 QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Every row of a paged list, page after page until one comes back short.
QList<QJsonObject> allRows(const LaidDown& laid, const char* path, QJsonObject fields)
{
    QList<QJsonObject> rows;
    for (int page = 1; page < 400; ++page) {
        fields.insert(QStringLiteral("page"), QString::number(page));
        const QJsonArray list = laid.ask(path, fields).value(QStringLiteral("list")).toArray();
        for (const QJsonValue& row : list)
            rows.append(row.toObject());
        if (list.size() < fields.value(QStringLiteral("rowsPerPage")).toString(QStringLiteral("25")).toInt())
            break;
    }
    return rows;
}

// Started before the day's work, the company's payments and the dynamics
// that register them ("登记了一笔回款") name the same days, deal by deal: a
// payment of today is a plan still due, not a payment registered on the
// day before.
TEST_F(DemoHistoryDays, APaymentAndTheDynamicThatRegistersItShareTheirDay)
{
    for (const QTime& hour : {QTime(6, 40), QTime(0, 5), QTime(8, 30)}) {
        const QDateTime moment(QDate::currentDate(), hour);
        SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
        const std::unique_ptr<LaidDown> laid = layDownAt(moment);
        int paymentsRead = 0;
        int registered = 0;
        for (const QJsonObject& deal :
             allRows(*laid, "/rest/tarnOpportunity/getList", {{"scope", "7"}, {"rowsPerPage", "25"}})) {
            const QString id = textOf(deal, "ID");
            SCOPED_TRACE(id.toStdString());
            QMap<QDate, int> paid; // the deal's payments by day
            for (const QJsonObject& payment : allRows(*laid, CrmModel::kPaymentListPath, {{"opportunityID", id}}))
                ++paid[dayOf(textOf(payment, "PaymentTime"))];
            paymentsRead += int(paid.size());
            QMap<QDate, int> shown; // its dynamics that register a payment, by day
            for (const QJsonObject& row : allRows(*laid, CrmModel::kDynamicPagePath,
                                                  {{"type", "3"}, {"objType", "4"}, {"ID", id}, {"rowsPerPage", "25"}})) {
                const QJsonArray parts = row.value(QStringLiteral("Detail")).toArray();
                if (parts.size() == 2 && textOf(parts.at(1).toObject(), "Content").trimmed() == QStringLiteral("登记了一笔回款")) {
                    ++shown[timeOfRow(row).date()];
                    ++registered;
                    EXPECT_LE(timeOfRow(row), moment);
                }
            }
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                EXPECT_LE(it.value(), paid.value(it.key())) << "a dynamic without its payment on " << qPrintable(it.key().toString(Qt::ISODate));
            for (auto it = paid.cbegin(); it != paid.cend(); ++it)
                if (it.key() < moment.date()) {
                    EXPECT_EQ(shown.value(it.key()), it.value()) << "a payment without its dynamic on "
                                                                 << qPrintable(it.key().toString(Qt::ISODate));
                }
        }
        EXPECT_GT(paymentsRead, 10);
        EXPECT_GT(registered, 10);
    }
}

// Laid down on a day whose week before holds a weekend, early and late, the
// data set's check-ins (the account's own, listed, and every colleague's)
// and their dynamics fall on Monday to Friday; the account keeps every
// check-in of its list, at its customers.
TEST_F(DemoHistoryDays, CheckInsFallOnWorkingDays)
{
    QDate monday = QDate::currentDate();
    while (monday.dayOfWeek() != 1)
        monday = monday.addDays(-1);
    const QList<QDateTime> moments{QDateTime(monday, QTime(6, 40)), QDateTime(monday, QTime(23, 30)),
                                   QDateTime(monday.addDays(2), QTime(10, 0)),
                                   QDateTime(monday.addDays(-1), QTime(6, 40))};
    const QJsonArray listed = QJsonDocument::fromJson([] {
                                  QFile file(QStringLiteral(CRM_DEMO_DATASET_DIR "/fieldwork.json"));
                                  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                              }())
                                  .object()
                                  .value(QStringLiteral("traces"))
                                  .toArray();
    ASSERT_FALSE(listed.isEmpty());
    QMap<QString, int> listedAt; // the account's customers of its list, as often as it visits them
    for (const QJsonValue& trace : listed)
        ++listedAt[textOf(trace.toObject(), "AccountID")];
    for (const QDateTime& moment : moments) {
        SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
        const std::unique_ptr<LaidDown> laid = layDownAt(moment);
        const auto onWorkingDay = [](const QDateTime& when) { return when.isValid() && when.date().dayOfWeek() <= 5; };
        int read = 0;
        for (int person = 501; person <= 516; ++person) {
            const QString user = person == 501 ? QString() : QString::number(person);
            SCOPED_TRACE(person);
            QMap<QString, int> at;
            for (const QJsonObject& trace : allRows(*laid, CrmModel::kTracePath, {{"user", user}})) {
                const QString date = textOf(trace.value(QStringLiteral("Time")).toObject(), "Date");
                const QDateTime when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                EXPECT_TRUE(onWorkingDay(when)) << qPrintable(date);
                EXPECT_LE(when, moment) << qPrintable(date);
                ++at[textOf(trace, "AccountID")];
                ++read;
            }
            if (person == 501) {
                EXPECT_EQ(at, listedAt);
            }
        }
        EXPECT_GT(read, 300);
        int dynamics = 0;
        for (const QJsonObject& row : allRows(*laid, CrmModel::kDynamicPagePath, {{"type", "1"}, {"rowsPerPage", "200"}})) {
            const QJsonArray parts = row.value(QStringLiteral("Detail")).toArray();
            if (parts.size() != 2 || textOf(parts.at(1).toObject(), "ObjType") != QLatin1String("43"))
                continue;
            ++dynamics;
            EXPECT_TRUE(onWorkingDay(timeOfRow(row))) << qPrintable(timeOfRow(row).toString(Qt::ISODate));
        }
        EXPECT_GT(dynamics, 100);
    }
}

} // namespace
