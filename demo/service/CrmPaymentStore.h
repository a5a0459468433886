#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

// A payment on a deal.
struct CrmPayment {
    QString id;
    QString dealId;
    QString amount;      // a number text, "12000.5"
    QString invoiceType; // "0" / "1"; "" leaves it out
    QString paymentTime; // "yyyy-MM-dd"
    QString type;        // the method code
    QString stage;       // "" leaves it out
    QString description; // a null text leaves it out
    QString ownerId;     // the owner's member id
    QString ownerName;
};

// The payments of the company's deals in the order kept, and the sums of
// them the replies read (a deal's paid total and next instalment, what was
// paid in a period, a day's payments), kept beside them so that a reply
// does not go through every payment the company ever had.
class CrmPaymentStore final {
public:
    // Replaces every payment.
    void replace(const QList<CrmPayment>& payments);
    const QList<CrmPayment>& all() const { return payments_; }
    QList<CrmPayment>::const_iterator begin() const { return payments_.cbegin(); }
    QList<CrmPayment>::const_iterator end() const { return payments_.cend(); }
    qsizetype size() const { return payments_.size(); }
    const CrmPayment& at(qsizetype i) const { return payments_.at(i); }
    // The payment kept under that ID (the last, should two be); none: nullptr.
    CrmPayment* find(const QString& id);
    // Keeps a new payment at the end and gives it.
    CrmPayment& add(const CrmPayment& payment);
    void removeAt(qsizetype i) { payments_.removeAt(i); }
    // Notes a change of a payment of that day: each save of one notes the day
    // it leaves and the day it comes to, a removal the day it leaves.
    void noteDay(const QString& paymentTime);

    // What was paid on the deal: the sum of its payments (leaving out the one
    // of `leavingOut`).
    double paidOn(const QString& dealId, const QString& leavingOut = {}) const;
    // The instalment a new payment of the deal is: one after its highest.
    int nextStage(const QString& dealId) const;
    // What was paid on each deal from `first` to `last` (the amounts' thousands
    // separators left out), as the home's paid deals add it up.
    QHash<QString, double> paidWithin(const QDate& first, const QDate& last) const;
    // The payments dated `day` ("PaymentTime"), in the order they are kept.
    QList<CrmPayment> paymentsOfDay(const QDate& day) const;
    // The day of the earliest dated payment; none without one.
    QDate firstPaymentDay() const;
    // A number that grows whenever a payment dated from `first` to `last`
    // ("PaymentTime") is added, changed or removed, or all are replaced:
    // what is worked out from a period's payments holds while it stays.
    quint64 paymentsChangedWithin(const QDate& first, const QDate& last) const;

private:
    QList<CrmPayment> payments_;
    // The latest change of a payment of each day (paymentsChangedWithin), counted from 1.
    QMap<QDate, quint64> paymentChanges_;
    quint64 paymentChangeCount_ = 0;
    quint64 paymentsReplacedAt_ = 0;
    // What the payments add up to, read at many replies and at each save of
    // one: worked out once from payments_, then payments added at its end are
    // taken in as they come, and after a payment was changed or removed (or
    // all replaced) it is worked out anew (paymentChangeCount_ moves on with
    // each).
    struct PaidIndex {
        quint64 change = 0;
        qsizetype size = -1;
        QHash<QString, double> byDeal;                     // deal ID -> paidOn() of it
        QHash<QString, int> lastStage;                     // deal ID -> its highest instalment
        QMap<QDate, QList<qsizetype>> byDay;               // day -> places in payments_, in order
        mutable QHash<QString, QHash<QString, double>> periods; // "first|last" -> deal ID -> paid
        void take(const CrmPayment& payment, qsizetype at);     // the payment at `at` counted in
    };
    mutable PaidIndex paidIndex_;
    const PaidIndex& paidIndex() const;
};
