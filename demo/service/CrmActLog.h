#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// An act: what one member did, when, to which object, in which company.
struct CrmAct {
    QDateTime when{};
    QString by{};          // the member who did it
    QString kind{};        // what was done: one of CrmModel's act kinds (kCreated …)
    int objectKind = -1;   // Customers, Deals or Contacts; -1 none
    QString objectId{};
    QString objectName{};  // its name then, shown when it is gone
    QString stage{};       // kStage: the stage reached ("2".."4")
    QString recordId{};    // kWrote, kCommented, kLiked: the record
    QString company{};     // where it was done (companyOf); "" the company served
};

// The company's acts in the order they were recorded, and where each list of
// dynamics finds them: places in the log, each list in the order of time (of
// two at one time, the one recorded first first), kept as each act is
// recorded: by object, by the member who acted, and by day.
class CrmActLog final {
public:
    using Places = QList<qsizetype>;

    // Keeps the act; one without a time, a person or a kind is dropped.
    void record(const CrmAct& act);
    const QList<CrmAct>& all() const { return acts_; }
    const CrmAct& at(qsizetype place) const { return acts_.at(place); }
    // The places of the acts on an object, of a member; none: nullptr.
    const Places* ofObject(int kind, const QString& id) const;
    const Places* ofPerson(const QString& memberId) const;
    // The places of every member's acts, a list for each.
    QList<const Places*> ofEveryone() const;
    const QMap<QDate, Places>& byDay() const { return actsByDay_; }

private:
    QList<CrmAct> acts_;
    QHash<QPair<int, QString>, Places> actsByObject_;
    QHash<QString, Places> actsByPerson_;
    QMap<QDate, Places> actsByDay_;
};
