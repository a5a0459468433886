#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A period of a home summary as the CRM service sends it.
struct CrmHomePeriod {
    QString target;
    QString paidAmount;
    QString paidCount;
    QString completeRate;
};

// The home summaries set for the service, each for a user (or any user),
// the summary's `type` and the `ID` of its `sub` ("" for the own view), and
// the targets they carry. What a summary shows beyond them (its paid
// figures, feed and notice counts) is worked out at each request.
class CrmHomeSummaries final {
public:
    void setHomeSummary(const QString& type, const QJsonObject& summary, const QString& scopeId = {},
                        const QString& phone = {});
    // The summary set for the user of `phone`, the type and scope ID, else
    // the one set for any user; none without either.
    std::optional<QJsonObject> summaryFor(const QString& phone, const QString& type, const QString& scopeId) const;
    // The target of the summary set for any user of that scope ID (type "1")
    // for the period "timeType" ("1" month, "2" quarter, "3" year); "" for none.
    QString homeTarget(const QString& scopeId, const QString& timeType) const;
    // A home summary as the CRM service sends it: the three periods'
    // target, paid amount and count, completion rate; the four boxes'
    // counts; `isMaster` only when given.
    static QJsonObject homeSummaryJson(const QList<CrmHomePeriod>& periods, const QStringList& noticeCounts,
                                       const QJsonValue& isMaster = QJsonValue::Undefined);

private:
    QHash<QString, QJsonObject> homeSummaries_; // phone|type|scope -> summary
};
