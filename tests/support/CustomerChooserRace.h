#pragma once

#include "CrmModel.h"
#include "FakeBackend.h"
#include "FakeHold.h"
#include "ScreenDriver.h"
#include "deals/ZQCreatBusinessViewController.h"
#include "records/ZQCustomerModel.h"
#include "server/HttpExchange.h"
#include "ui/RefreshHeader.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

// The customer chooser's search race, shared by the forms that open it:
// every search is answered with one customer named after the searched text,
// the answers to "ab" held until the newer search has been answered.
namespace CustomerChooserRace {

inline QString searchedText(const RecordedRequest& request)
{
    return CrmModel::paramOf(request).value("conds").toArray().at(0).toObject().value("Value1").toString();
}

inline void answerEachSearchWithOneCustomer(FakeBackend& backend)
{
    backend.onPost(QString::fromLatin1(CrmModel::kCustomerListPath), [](const RecordedRequest& request) {
        const QString text = searchedText(request);
        const QJsonArray list{QJsonObject{{"ID", "c-" + text}, {"Name", text + QStringLiteral("客户")}}};
        return FakeBackend::crmEnvelope(0, QString(), QJsonObject{{"list", list}, {"timestamp", "t"}});
    });
}

// The customers listed under the chooser's first (prompt or link) row.
inline QStringList shownNames(ZQCreatBusinessViewController* chooser)
{
    QStringList shown;
    for (const QVariant& row : *chooser->dataArray())
        if (const auto customer = recordCast<ZQCustomerRequestModel>(row))
            shown.append(customer->Name());
    return shown.mid(1);
}

// "ab" typed and pulled down, then "c": only the answer to "abc" shows, the
// header spins until it has come, and the late answer to "ab" changes nothing.
inline void expectTheNewestSearchKept(ScreenDriver& driver, FakeBackend& backend, ZQCreatBusinessViewController* chooser)
{
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return shownNames(chooser) == QStringList{QStringLiteral("客户")}; }));
    const int before = int(backend.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath)).size());
    FakeHold* late = backend.hold(QString::fromLatin1(CrmModel::kCustomerListPath),
                                  [](const RecordedRequest& request) { return searchedText(request) == QLatin1String("ab"); });
    ASSERT_TRUE(driver.type(chooser->iSearchBar()->searchField(), QStringLiteral("ab")));
    chooser->tableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(CrmModel::kCustomerListPath), EventPump::kBoundMs, before + 3));
    ASSERT_TRUE(driver.type(chooser->iSearchBar()->searchField(), QStringLiteral("c")));
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return shownNames(chooser) == QStringList{QStringLiteral("abc客户")}; }));
    EXPECT_FALSE(chooser->tableView()->refreshHeader()->isRefreshing());
    // The late answers to "ab" come now, and are handled before the list is read again.
    late->release();
    ASSERT_TRUE(ScreenDriver::pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    EXPECT_EQ(shownNames(chooser), QStringList{QStringLiteral("abc客户")});
}

} // namespace CustomerChooserRace
