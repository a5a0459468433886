// The times the client shows of what a user does on the demo service are
// the service clock's, read as the client reads them: a record's time text
// through the client's record reader, a message's send time (seconds since
// 1970) through the chat's message reader and its time line.
#include "DemoServiceTest.h"
#include "im/store/IMMessageModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/base/Utils.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace demo_shown_times {

class DemoShownTimes : public DemoService {};

// Pinned in the morning and just before midnight (where a time read in the
// wrong zone would show another day), a record written and a message sent
// show the clock's day, hour and minute.
TEST_F(DemoShownTimes, ARecordAndAMessageShowTheServiceClocksTime)
{
    const QDate day = QDate::currentDate().addDays(-1);
    for (const QDateTime& now : {QDateTime(day, QTime(10, 20)), QDateTime(day, QTime(23, 50))}) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(restartLaidDownAt(now)) << qPrintable(service.errors());
        const QString token = signIn();
        ASSERT_FALSE(token.isEmpty());

        const QString content = QStringLiteral("上门拜访，确认了报价 ") + now.toString(Qt::ISODate);
        const RawAnswer saved = crm("/rest/tarnRecord/save", token,
                                    {{"ID", "cu01"}, {"objType", "1"}, {"data", QJsonObject{{"Content", content}, {"Type", "1"}}}});
        ASSERT_EQ(saved.code(), 0) << saved.body.constData();
        // As the customer's 记录 tab lists it.
        const QJsonArray rows = crmData(crm("/rest/tarnRecord/getList", token, {{"objType", "1"}, {"ID", "cu01"}, {"page", "1"}, {"rowsPerPage", "5"}}))
                                    .toObject().value(QStringLiteral("list")).toArray();
        std::shared_ptr<ZQCustomRecordModel> record;
        for (const QJsonValue& row : rows)
            if (row.toObject().value(QStringLiteral("Content")).toString() == content)
                record = ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(row.toObject().toVariantMap());
        ASSERT_TRUE(record && record->Time());
        EXPECT_EQ(record->Time()->DetailTime(), now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        EXPECT_EQ(record->Time()->Time(), now.toString(QStringLiteral("HH:mm")));

        im("im/sendmsg", token, {{"fid", "502"}, {"mtype", "0"}, {"v", "周经理，报价单发您了"}});
        const QJsonArray chat = im("im/getChatMsg", token, {{"ftype", "0"}, {"fid", "502"}, {"start", "0"}, {"num", "200"}, {"include_self", "1"}})
                                    .toArray();
        std::shared_ptr<IMMessageModel> sent;
        for (const QJsonValue& row : chat)
            if (row.toObject().value(QStringLiteral("msg")).toString() == QStringLiteral("周经理，报价单发您了"))
                sent = BaseModel::withContent<IMMessageModel>(row.toObject().toVariantMap());
        ASSERT_TRUE(sent) << QJsonDocument(chat).toJson().constData();
        sent->setSendtimeSecs(sent->sendtime().toString().toLongLong());
        EXPECT_EQ(sent->sendtimeDt(), now);
        EXPECT_EQ(Utils::dateFromStringMessageDialog(Utils::fixStringForDate(sent->sendtimeDt()), now.addSecs(60)),
                  QStringLiteral("今天 ") + now.toString(QStringLiteral("HH:mm")));
    }
}

} // namespace demo_shown_times
