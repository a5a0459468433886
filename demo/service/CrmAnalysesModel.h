#pragma once

#include "ServiceHost.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class CrmModel;

// The CRM service's analyses for the ServiceHost: the customer life cycle,
// the sales ranking (a summary and pages of ranked departments and
// colleagues), the sales ability of sibling teams (a summary and pages of
// salespeople), the deal states with their expansions and the deals behind
// them, and the top level of the department picker.
//
//   ServiceHost backend;
//   backend.pointConfigAtSelf();
//   CrmAnalysesModel analyses;
//   analyses.setRanking(3, 30);
//   analyses.install(backend);
//
// Replies are CRM envelopes. What they hold follows the request's "param":
// its period ("timeType") and its scope ("sub", or "deptID"), so that a
// screen shows other figures after a change. Counts in a narrowed scope are
// halved (at least 1); amounts grow with the period code. A test replaces
// one path's reply with backend.onPost(...) after install (the latest route
// wins) for shapes the model does not make.
class CrmAnalysesModel final {
public:
    struct Team {
        QString id;
        QString name;
        QString rank;   // among the sibling teams; "" leaves "Rank" out
        QString total;  // the number of sibling teams; "" leaves "Total" out
    };

    CrmAnalysesModel();

    // Routes every path of the model on `backend`.
    void install(ServiceHost& backend);

    // The deal analysis's rows of a stage from a company's own deals (each
    // opens its deal) instead of the model's made-up ones.
    void setStageDeals(std::function<QJsonArray(int stage)> rows) { stageDeals_ = std::move(rows); }

    // Counted: every analysis is worked out at each request from the
    // company of `company` for the user whose token asks
    // (CrmAnalysesModelCounts.cpp), in place of the figures set here, and an
    // unknown token is refused with CrmModel::InvalidToken. The life cycle
    // counts the customers of each kind (CrmModel::lifeCycles) on the user's
    // list and in the scope `sub`, as the customer list of that kind lists
    // them. The deal states count the deals on the user's list and in the
    // scope found in the period ("timeType" 1, 2, 3: this month, quarter,
    // year, by discovery date): a stage's share of them (the won and lost
    // stages' of those not voided, status "1,2", as their lists ask), its
    // deals by status ("1" going on, "2" stalled, "3" voided) with their
    // amounts, and the list of a stage and status ("0" any, or a list "1,2").
    // The ranking ranks the departments under the analysed one ("deptID",
    // the user's own for none or "0") and its people by what was paid on
    // their deals in the period ("1" to "6": last month, quarter, year, this
    // month, quarter, year), the completion rate against the home page's
    // target of each (setHomeSummary, by scope ID); the sales ability its
    // teams and people by the amount of deals won in the period (ended then).
    // `company` must outlive the model; null goes back to the set figures.
    void countFrom(const CrmModel* company) { company_ = company; }

    // An honour a person earned by the ranking of a period that has ended:
    // by completion rate among those with a target ("1" to "3" the first
    // three places, "4" to "6" the last three, the very last "6").
    struct Honour {
        QString person;
        QString timeType; // "1" week, "2" month, "3" quarter, "4" year
        QString honor;
        QDate first;      // the period's first and last day
        QDate last;
    };
    // Every honour of the weeks, months, quarters and years that ended before
    // today, since the one of the company's first payment, worked out from
    // the counted company's payments and targets at each call (none without
    // one), newest period first. A week is measured against the month's target.
    // The honours of an ended period are kept and given again while what
    // they come from stays as it was: the period's payments (a payment dated
    // into it, back-dated too, drops it), the deals that count and their
    // owners, the colleagues and their targets.
    QList<Honour> honours() const;

    // "isMaster" of every analysis reply (a text, a number or Undefined to leave it out).
    void setIsMaster(const QJsonValue& value) { isMaster_ = value; }

    // --- Life cycle: the entries, in kind order (six by default).
    void setLifeCycle(const QJsonArray& entries) { lifeCycle_ = entries; }

    // --- Ranking: that many departments, then colleagues; pages of
    // "rowsPerPage" (25) rows, departments first. The summary's members
    // ("rank", "total", "paidCount", "payment", "completeRate") can be replaced.
    void setRanking(int departments, int colleagues);
    void setRankingSummary(const QJsonObject& members);

    // --- Sales ability: the sibling teams (the first is the user's own) and
    // the number of salespeople of each team.
    void setTeams(const QList<Team>& teams) { teams_ = teams; }
    void setSalespeople(int perTeam) { salespeople_ = perTeam; }

    // --- Deal states: the stage entries (stages 0 to 6 by default).
    void setStages(const QJsonArray& entries) { stages_ = entries; }

    // --- Scripted failures: the next request to `path` is refused with this
    // code and text.
    void failNext(const QString& path, int code, const QString& description = QStringLiteral("操作失败"));

    // The "param" JSON object a request carried.
    static QJsonObject paramOf(const RecordedRequest& request);

    static constexpr const char* kLifeCyclePath = "/rest/tarnAccount/lifeCycleAnalysis";
    static constexpr const char* kSummaryPath = "/rest/tarnOpportunity/getOptntyAbilityAnalysis";
    static constexpr const char* kPagePath = "/rest/tarnOpportunity/getOptAbiAnaUserList";
    static constexpr const char* kStagesPath = "/rest/tarnOpportunity/getOptntyAnalysis";
    static constexpr const char* kExpandPath = "/rest/tarnOpportunity/getOptntyAnalysisExpand";
    static constexpr const char* kDealsPath = "/rest/tarnOpportunity/getOptntyAnalysisList";

private:
    using Handler = std::function<QJsonValue(const QJsonObject& param)>;
    void route(ServiceHost& backend, const char* path, Handler handler);
    // The counted answers for the user of `phone` (CrmAnalysesModelCounts.cpp).
    using CountedHandler = std::function<QJsonValue(const QJsonObject& param, const QString& phone)>;
    void routeCounted(ServiceHost& backend, const char* path, CountedHandler handler);
    void installCounted(ServiceHost& backend);
    QJsonValue countedLifeCycle(const QJsonObject& param, const QString& phone) const;
    QJsonValue countedStages(const QJsonObject& param, const QString& phone) const;
    QJsonValue countedExpansion(const QJsonObject& param, const QString& phone) const;
    QJsonValue countedDeals(const QJsonObject& param, const QString& phone) const;
    QJsonValue countedSummary(const QJsonObject& param, const QString& phone) const;
    QJsonValue countedPage(const QJsonObject& param, const QString& phone) const;
    QJsonObject countedMaster(const QString& phone) const;

    QJsonValue lifeCycle(const QJsonObject& param) const;
    QJsonValue summary(const QJsonObject& param) const;
    QJsonValue page(const QJsonObject& param) const;
    QJsonValue stages(const QJsonObject& param) const;
    QJsonValue expansion(const QJsonObject& param) const;
    QJsonValue deals(const QJsonObject& param) const;

    QJsonArray rankingRows(const QJsonObject& param) const;
    QJsonArray salespeople(const QJsonObject& param) const;
    QJsonObject teamObject(const Team& team) const;
    void putMaster(QJsonObject& reply) const;

    QJsonValue isMaster_ = QStringLiteral("1");
    std::function<QJsonArray(int stage)> stageDeals_;
    QJsonArray lifeCycle_;
    int departments_ = 3;
    int colleagues_ = 8;
    QJsonObject rankingSummary_;
    QList<Team> teams_;
    int salespeople_ = 6;
    QJsonArray stages_;
    QHash<QString, QList<QPair<int, QString>>> failures_;
    const CrmModel* company_ = nullptr;
    // The honours of each ended period ("kind|first|last"), with what they came from.
    struct KeptHonours {
        QByteArray inputs;       // the deals, owners, colleagues and targets then
        quint64 payments = 0;    // CrmModel::paymentsChangedWithin() of the period then
        QList<Honour> awarded;
    };
    mutable QHash<QString, KeptHonours> keptHonours_;
};
