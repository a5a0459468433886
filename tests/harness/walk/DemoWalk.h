#pragma once

// A seeded random walk of the client's own writes over the demo service's
// accounts, with its own model of what it did: after each act it reads the
// replies the act must change and checks them against that model, and now
// and then (and at every restart) it sweeps every read of every account.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

namespace demo_walk {

// The kinds of acts, in the order they are counted and printed.
enum class Act {
    CreateCustomer,
    EditCustomer,
    CreateContact,
    EditContact,
    CreateDeal,
    EditDeal,
    MoveStage,
    Win,
    Lose,
    Void,
    Pay,
    WriteRecord,
    Comment,
    Like,
    CheckIn,
    ReadNotices,
    Rename,
    SwitchCompany,
    ChatNew,
    ChatOld,
    RenameDiscussion,
    Call,
    Restart,
    MoveClock,
};
constexpr int kActKinds = int(Act::MoveClock) + 1;

inline const char* actName(Act act)
{
    static const char* const names[kActKinds] = {
        "create-customer", "edit-customer", "create-contact", "edit-contact", "create-deal", "edit-deal",
        "move-stage",      "win",           "lose",           "void",         "pay",         "write-record",
        "comment",         "like",          "check-in",       "read-notices", "rename",      "switch-company",
        "chat-new",        "chat-old",      "rename-discussion", "call",      "restart",     "move-clock"};
    return names[int(act)];
}

// Rows of the walk's table: the dynamics made from acts, the refusal of
// writes on objects the asker may not touch, the picture of a new comment's
// writer, and the newcomer's company kept apart from the others (every
// object keeps the company it was made in).
struct Checks {
    bool dynamics = true;
    bool refusals = true;
    bool newcomer = true;
    bool commentPictures = true;
};

// One account the walk acts as, and what the walk knows it made.
struct WalkAccount {
    QString phone;
    QString password;
    QString member;   // its member id
    QString qzId;     // its company
    QString token;
    QString name;     // its name as the walk last set it
    bool hasPicture = false; // whether its login names a picture of it
    bool colleague = false; // one of the demo company's people (chats, calls, renames)
    QStringList customers;  // the customers it made
    QStringList contacts;   // the contacts it made
    QStringList deals;      // the deals it made, not voided
    QStringList records;    // the records it wrote
    QSet<QString> peers;    // the colleagues it wrote to
};

struct WalkDeal {
    QString customer;
    QString owner;
    QString name;
    int stage = 1;
    double amount = 0;
    double paid = 0;
    bool voided = false;
    QList<std::pair<QDate, double>> payments; // the day and amount of each payment
    QDate found;                              // the day it was made (its 发现日期)
};

// A customer's figures as its head shows them (生意数, 成交金额, 回款金额),
// worked out from the walk's own deals: a voided deal counts in none.
struct HeadFigures {
    int count = 0;
    double won = 0;
    double paid = 0;
};
template <class Deals>
HeadFigures headFigures(const Deals& deals, const QString& customer)
{
    HeadFigures figures;
    for (const WalkDeal& deal : deals) {
        if (deal.customer != customer || deal.voided)
            continue;
        ++figures.count;
        figures.won += deal.stage == 5 ? deal.amount : 0;
        figures.paid += deal.paid;
    }
    return figures;
}

} // namespace demo_walk
