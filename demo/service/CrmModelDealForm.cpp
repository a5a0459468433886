// The deal form's roads of the CRM model: one deal read whole, and the save.
#include "CrmModel.h"
#include "DemoBreaks.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

QString ungrouped(QString amount)
{
    amount.remove(QLatin1Char(','));
    return amount;
}

ServiceHost::Reply dealRefused(const QString& text) { return ServiceHost::crmEnvelope(CrmModel::ScriptedError, text); }

QString textOf(const QJsonValue& value)
{
    // A person may come as the form read it, {"ID", "Name"}.
    if (value.isObject())
        return textOf(value.toObject().value(QStringLiteral("ID")));
    return value.isString() ? value.toString() : value.isDouble() ? QString::number(value.toInteger()) : QString();
}

// An amount sent as a text or a number, as a text.
QString sentAmount(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'f', 2) : value.toString();
}

// A number text in the grouped form with two decimals; any other text as it is.
QString grouped(const QString& amount)
{
    bool number = false;
    const double value = ungrouped(amount).toDouble(&number);
    return number ? CrmModel::amountDisplay(value) : amount;
}

} // namespace

QJsonObject CrmModel::dealRecordJson(const Deal& d) const
{
    QJsonObject o = dealRow(d);
    o.insert(QStringLiteral("AmountPlan"), ungrouped(d.amountPlan));
    if (!d.amount.isEmpty())
        o.insert(QStringLiteral("Amount"), ungrouped(d.amount));
    for (const auto& [key, value] : {std::pair{QStringLiteral("ExpectedCloseDate"), d.expectedCloseDate},
                                     std::pair{QStringLiteral("EndDate"), d.endDate},
                                     std::pair{QStringLiteral("Source"), d.source},
                                     std::pair{QStringLiteral("IsImportant"), d.isImportant},
                                     std::pair{QStringLiteral("ModifiedTime"), d.modifiedTime}})
        if (!value.isEmpty())
            o.insert(key, value);
    if (!d.ownerId.isEmpty())
        o.insert(QStringLiteral("OwnerID"), personJson(d.ownerId));
    QJsonArray rel;
    for (const QString& id : d.relUserIds)
        rel.append(personJson(id));
    o.insert(QStringLiteral("RelUsers"), rel);
    return o;
}

void CrmModel::installDealForm(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kDealGetPath),
          [this](const RecordedRequest& request, const QString&) { return dealGetReply(request); });
    route(backend, QString::fromLatin1(kDealSavePath),
          [this](const RecordedRequest& request, const QString&) { return dealSaveReply(request); });
}

CrmModel::Reply CrmModel::dealGetReply(const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    for (const Deal& d : deals_)
        if (d.id == id)
            return ok(dealRecordJson(d));
    return dealRefused(QStringLiteral("生意不存在"));
}

CrmModel::Reply CrmModel::dealSaveReply(const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    const QJsonObject data = param.value(QStringLiteral("data")).toObject();
    const QString id = data.value(QStringLiteral("ID")).toString();
    // A new deal needs its name and customer; an edit keeps those it does not send.
    const auto blank = [&data, &id](const char* key) {
        return (id.isEmpty() || data.contains(QLatin1String(key))) && data.value(QLatin1String(key)).toString().isEmpty();
    };
    if (blank("Name") || blank("AccountID"))
        return dealRefused(QStringLiteral("生意资料不完整"));
    // A deal is of its customer's company, which is the saver's.
    // A deal is made on, or moved to, a customer its saver may open; one
    // kept on its customer is the deal's own right.
    const QString accountId = textOf(data.value(QStringLiteral("AccountID")));
    const bool kept =
        !id.isEmpty() && std::any_of(deals_.cbegin(), deals_.cend(), [&](const Deal& deal) {
            return deal.id == id && deal.accountId == accountId;
        });
    if (data.contains(QStringLiteral("AccountID")) &&
        (kept ? foreignTo(Customers, accountId, userOf(request))
              : outOfReach(Customers, accountId, userOf(request))))
        return dealRefused(QStringLiteral("您没有权限"));
    qsizetype index = -1;
    for (qsizetype i = 0; i < deals_.size(); ++i)
        if (!id.isEmpty() && deals_.at(i).id == id)
            index = i;
    if (!id.isEmpty()) {
        if (index < 0)
            return dealRefused(QStringLiteral("生意不存在"));
        // The form saves whatever the deal's state, for those with rights on it.
        if (!demoBreak(DemoBreak::WritePastChart) &&
            (rightsFromChart_ ? !relatedTo(Deals, id, userOf(request)) : !granted(Deals, 1, id, {})))
            return dealRefused(QStringLiteral("您没有权限"));
        const QString stage = deals_.at(index).stage;
        const bool closed = stage == QLatin1String("5") || stage == QLatin1String("6");
        if (closed && param.value(QStringLiteral("forceUpdate")).toString() != QLatin1String("1"))
            return dealRefused(QStringLiteral("该生意已关闭，不能再编辑"));
    }
    Deal d = index >= 0 ? deals_.at(index) : Deal{};
    const QString stageBefore = d.stage;
    if (index < 0) {
        d.id = QStringLiteral("bn%1").arg(++dealSaves_);
        d.stage = QStringLiteral("0");
        d.company = companyOf(userOf(request));
    }
    // A save changes the fields the form sent; those it does not send stay as they were.
    const auto take = [&data](const char* key, QString& field) {
        if (data.contains(QLatin1String(key)))
            field = textOf(data.value(QLatin1String(key)));
    };
    take("Name", d.name);
    if (data.contains(QStringLiteral("AccountID"))) {
        const QString accountId = data.value(QStringLiteral("AccountID")).toString();
        if (d.accountId != accountId) {
            d.accountId = accountId;
            d.accountName.clear();
            for (const Customer& customer : customers_)
                if (customer.id == accountId)
                    d.accountName = customer.name;
        }
    }
    // Kept as the service's own deals carry amounts ("1,234,567.89"); the
    // form gets them back ungrouped.
    if (data.contains(QStringLiteral("AmountPlan")))
        d.amountPlan = grouped(sentAmount(data.value(QStringLiteral("AmountPlan"))));
    if (data.contains(QStringLiteral("Amount")))
        d.amount = grouped(sentAmount(data.value(QStringLiteral("Amount"))));
    take("DiscoverDate", d.discoverDate);
    take("ExpectedCloseDate", d.expectedCloseDate);
    take("EndDate", d.endDate);
    take("Source", d.source);
    take("IsImportant", d.isImportant);
    take("Stage", d.stage);
    take("OwnerID", d.ownerId);
    // A new deal no owner is named for is its maker's, who may then open it.
    if (index < 0 && d.ownerId.isEmpty())
        d.ownerId = memberOf(userOf(request));
    if (data.contains(QStringLiteral("RelUsers"))) {
        d.relUserIds.clear();
        for (const QJsonValue& user : data.value(QStringLiteral("RelUsers")).toArray())
            d.relUserIds.append(textOf(user));
    }
    d.modifiedTime = request.time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (index >= 0)
        deals_[index] = d;
    else
        deals_.prepend(d);
    // Its team is the one saved: its 参与人 screen and the lists follow it.
    keepTeam(Deals, d.id, d.ownerId, d.relUserIds);
    // A stage changed on the form (won or lost there) is that move; else a new deal or an edit.
    const bool moved = index >= 0 && d.stage != stageBefore;
    recordAct(Act{.when = request.time(),
                  .by = memberOf(userOf(request)),
                  .kind = QLatin1String(index < 0                       ? kCreated
                                        : !moved                        ? kEdited
                                        : d.stage == QLatin1String("5") ? kWon
                                        : d.stage == QLatin1String("6") ? kLost
                                                                        : kStage),
                  .objectKind = Deals,
                  .objectId = d.id,
                  .objectName = d.name,
                  .stage = d.stage,
                  .company = d.company});
    return ok(dealRecordJson(d));
}
