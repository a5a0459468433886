// crm-demo-service's paged lists build only the page asked: each page takes
// up where the one before it ended, so that the pages of any size, one
// after another, are the whole list, without a row left out or repeated,
// and the summaries' first pages are the lists' first pages.
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class DemoPaging : public DemoService {
protected:
    QJsonArray listOf(const QByteArray& path, const QJsonObject& param) const
    {
        return ask(path, token, param).value(QStringLiteral("list")).toArray();
    }
    // The list of `param` a page of `rows` at a time, until a short page
    // (or the pages of `most` rows).
    QJsonArray paged(const QByteArray& path, QJsonObject param, int rows,
                     qsizetype most = 1000) const
    {
        QJsonArray all;
        for (int page = 1; page <= most / rows + 1; ++page) {
            param.insert(QStringLiteral("page"), QString::number(page));
            param.insert(QStringLiteral("rowsPerPage"), QString::number(rows));
            const QJsonArray list = listOf(path, param);
            for (const QJsonValue& row : list)
                all.append(row);
            if (list.size() < rows)
                break;
        }
        return all;
    }

    QString token;
};

TEST_F(DemoPaging, PagesOfAnySizeMakeTheWholeListAndTheSummariesBeginIt)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QJsonArray own =
        listOf("/rest/tarnAccount/getList", {{"scope", "1"}, {"rowsPerPage", "-1"}});
    ASSERT_FALSE(own.isEmpty());
    const QString customer = own.first().toObject().value(QStringLiteral("ID")).toString();
    const QString name = own.first().toObject().value(QStringLiteral("Name")).toString();
    // Enough written on the customer for several pages of each list.
    for (int i = 0; i < 30; ++i) {
        ask("/rest/tarnRecord/save", token,
            {{"ID", customer},
             {"objType", "1"},
             {"data",
              QJsonObject{{"Type", "1"}, {"Content", QStringLiteral("第%1次拜访").arg(i)}}}});
        ask("/rest/tarnAccount/save", token,
            {{"data", QJsonObject{{"ID", customer},
                                  {"Name", name},
                                  {"Remark", QStringLiteral("备注%1").arg(i)}}}});
    }
    const struct {
        const char* name;
        QByteArray path;
        QJsonObject param;
        QByteArray summary; // whose first page is the list's ("" none)
        QJsonObject summaryParam;
    } lists[] = {
        {"the home's 记录",
         "/rest/tarnRecord/getList",
         {{"type", "1"}},
         "/rest/tarnFrontPage/summary",
         {{"type", "1"}}},
        {"the home's 动态",
         "/rest/tarnDynamic/getList",
         {{"type", "1"}},
         "/rest/tarnFrontPage/summary",
         {{"type", "2"}}},
        {"我的动态", "/rest/tarnDynamic/getList", {{"type", "2"}}, {}, {}},
        {"my records", "/rest/tarnRecord/getList", {{"type", "2"}}, {}, {}},
        {"the customer's records",
         "/rest/tarnRecord/getList",
         {{"objType", "1"}, {"ID", customer}},
         "/rest/tarnAccount/summary",
         {{"ID", customer}, {"type", "1"}}},
        {"the customer's 动态",
         "/rest/tarnDynamic/getList",
         {{"objType", "1"}, {"ID", customer}},
         "/rest/tarnAccount/summary",
         {{"ID", customer}, {"type", "2"}}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        const QJsonArray whole = paged(list.path, list.param, 5000, 5000);
        ASSERT_GE(whole.size(), 25);
        ASSERT_LT(whole.size(), 5000);
        for (int rows : {1, 7, 25})
            EXPECT_EQ(paged(list.path, list.param, rows, whole.size()), whole) << rows;
        if (list.summary.isEmpty())
            continue;
        const QJsonArray first = ask(list.summary, token, list.summaryParam)
                                     .value(QStringLiteral("records"))
                                     .toObject()
                                     .value(QStringLiteral("list"))
                                     .toArray();
        QJsonArray head;
        for (qsizetype i = 0; i < 25; ++i)
            head.append(whole.at(i));
        EXPECT_EQ(first, head);
    }
}

} // namespace
