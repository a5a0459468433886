#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Field work: the work tab's links of each user, and the check-ins
// (traces) that sign-ins leave, kept by the phone or member ID of the
// person who made them, newest first, each with the company it was made in.
class CrmFieldwork final {
public:
    void setWebLinks(const QString& phone, const QJsonObject& links) { webLinks_.insert(phone, links); }
    QJsonObject webLinks(const QString& phone) const { return webLinks_.value(phone); }
    QList<QJsonObject> traces(const QString& who) const { return traces_.value(who); }
    void setTraces(const QString& who, const QList<QJsonObject>& list) { traces_.insert(who, list); }
    // Keeps the trace of a sign-in of the user of `phone` at `now`, in
    // `company` (companyOf), from the sign-in's "param", first among the user's.
    void signIn(const QString& phone, const QJsonObject& param, const QDateTime& now, const QString& company);
    // The company a check-in was made in ("" the served one's).
    QString companyOfTrace(const QString& id) const { return traceCompanies_.value(id); }
    // Who holds the check-in of that ID (a phone or member ID); none for an unknown one.
    std::optional<QString> holderOf(const QString& traceId) const;
    // Deletes the check-in of that ID from whoever holds it.
    void deleteTrace(const QString& id);

private:
    QHash<QString, QJsonObject> webLinks_;      // phone -> links
    QHash<QString, QList<QJsonObject>> traces_; // phone -> traces, newest first
    // The company of each check-in made here, by ID (companyOf); none: the served one's.
    QHash<QString, QString> traceCompanies_;
    int traceSerial_ = 0;
};
