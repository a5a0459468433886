// The demo's notices, home dynamics and briefings against crm-demo-service:
// each is made from the object it names, so opening it finds what its text
// promises, dated as that object is; a notice shown stays read; the
// department sums are counted from the company.
#include "DemoServiceTest.h"

#include "CrmModel.h"
#include "DriveRunner.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Checks the demo service from outside: a test starts the service, signs in for a token, asks for
// lists over REST and compares what a text says with the object it names. `holds` is the centre
// for notices: it picks the object by the notice's type and id, reads names and quotes out of the
// sentence with a pattern, and compares them with the fetched object. The service has to be
// started before the sign-in, and the tests that restart it sign in again before asking further.
// Listing notices changes their read state, so the order of requests matters in the read tests.
// The last two tests run client scripts instead of comparing answers.
QString idOf(const QJsonValue& person) { return person.toObject().value(QStringLiteral("ID")).toString(); }
QString nameOf(const QJsonValue& person) { return person.toObject().value(QStringLiteral("Name")).toString(); }

// The day of a service time ("yyyy-MM-dd[ HH:mm[:ss]]").
QString dayOf(const QJsonValue& time) { return time.toString().left(10); }

// A participant may be given as an object with an "ID" or as the bare id string, and both forms
// match. A value of the wrong form reads as an empty string in either test, so `id` must not be
// empty or such entries would match it.
bool namesPerson(const QJsonArray& people, const QString& id)
{
    for (const QJsonValue& person : people)
        if (idOf(person) == id || person.toString() == id)
            return true;
    return false;
}

} // namespace

class DemoNotices : public DemoService {
protected:
    using DemoService::ask;
    // Asks for the first 50 rows of a box. Although the method is const, the request has an
    // effect: the service counts the rows it returns as read, so a second call can answer
    // differently from the first.
    QJsonObject noticeBox(const QString& token, const QString& box) const
    {
        return ask("/rest/tarnNotice/getList", token, {{"box", box}, {"page", "1"}, {"rowsPerPage", "50"}});
    }
    QJsonArray dynamics(const QString& token) const
    {
        return homeDynamicsPaged(token);
    }
    // The comment of `record` by the person named `name` with that text; empty when none.
    static QJsonObject commentOf(const QJsonObject& record, const QString& name, const QString& text)
    {
        // The first match wins. Two comments with the same name and text cannot be told apart
        // here, so a caller that goes on to compare times gets the time of the earlier one in the
        // array.
        for (const QJsonValue& value : record.value(QStringLiteral("Comment")).toArray()) {
            const QJsonObject comment = value.toObject();
            if (nameOf(comment.value(QStringLiteral("OwnerID"))) == name && comment.value(QStringLiteral("Content")).toString() == text)
                return comment;
        }
        return {};
    }
    // Compares by name and not by id, because the sentence of a notice gives its caller a name
    // alone.
    static bool likedBy(const QJsonObject& record, const QString& name)
    {
        for (const QJsonValue& like : record.value(QStringLiteral("Like")).toArray())
            if (nameOf(like) == name)
                return true;
        return false;
    }

    // Checks one notice of the user `me` against the object it opens; false
    // for a kind that names no object (a title, a plain text).
    bool holds(const QString& token, const QString& me, const QJsonObject& notice) const
    {
        const QString type = notice.value(QStringLiteral("ObjType")).toString();
        const QString id = notice.value(QStringLiteral("ObjID")).toString();
        const QString text = notice.value(QStringLiteral("Content")).toString();
        const QString time = notice.value(QStringLiteral("Time")).toString();
        // Adds the notice's sentence to each failure reported below, which is how a failing row is
        // told from the others in the loop.
        SCOPED_TRACE(text.toStdString());
        const QDate today = QDate::currentDate();
        // Shared with `matches`: each call overwrites it, so the captured groups belong to the
        // pattern tried last and must be read before another one is tried.
        QRegularExpressionMatch m;
        // The patterns hold Chinese text, hence the UTF-8 conversion. They are anchored at both
        // ends, so a sentence with extra words counts as unknown instead of half matching.
        const auto matches = [&](const char* pattern) {
            m = QRegularExpression(QString::fromUtf8(pattern)).match(text);
            return m.hasMatch();
        };
        if (type == QLatin1String("210")) {
            // The briefing is fetched by its id alone, without a period. The `.报` in the patterns
            // below takes one character before 报, so the same branch serves 日报 and 周报.
            const QJsonObject briefing = ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", id}});
            EXPECT_EQ(idOf(briefing.value(QStringLiteral("OwnerID"))), me);
            if (matches("^(.+)评论了你的.报：“(.*)”$")) {
                const QJsonObject comment = commentOf(briefing, m.captured(1), m.captured(2));
                EXPECT_FALSE(comment.isEmpty());
                // A briefing's comment is compared by clock time without its day: `mid(11)` turns
                // "2024-05-06 09:30" into "09:30".
                EXPECT_EQ(time.mid(11), comment.value(QStringLiteral("Time")).toString());
            } else if (matches("^(.+)赞了你的.报$")) {
                EXPECT_TRUE(likedBy(briefing, m.captured(1)));
                // A like is looked up by name alone, so its notice is held to the time the
                // briefing was created, compared as the whole string.
                EXPECT_EQ(time, briefing.value(QStringLiteral("CreateTime")).toString());
            } else {
                ADD_FAILURE() << "unknown briefing notice";
            }
            // True says that the notice's type names an object, not that the checks passed;
            // failures have already been recorded by the EXPECT lines.
            return true;
        }
        if (type == QLatin1String("37")) {
            const QJsonObject record = ask("/rest/tarnRecord/get", token, {{"ID", id}});
            EXPECT_EQ(idOf(record.value(QStringLiteral("OwnerID"))), me);
            if (matches("^(.+)评论了你的记录：“(.*)”$")) {
                const QJsonObject comment = commentOf(record, m.captured(1), m.captured(2));
                // Returns early so that the time check below does not add a second, misleading
                // failure against an empty comment.
                if (comment.isEmpty()) {
                    ADD_FAILURE() << "no such comment";
                    return true;
                }
                const QString at = comment.value(QStringLiteral("Time")).toString();
                // Notice times stop at the minute while the comment's time may carry seconds, so
                // "2024-05-06 09:30:15" is cut to "2024-05-06 09:30" before comparing.
                EXPECT_EQ(time, at.left(16));
            } else if (matches("^(.+)赞了你的记录(?:“(.*)……”|“(.*)”)?$")) {
                EXPECT_TRUE(likedBy(record, m.captured(1)));
                // The pattern has three endings. A quote cut short with …… fills group 2, a whole
                // quote fills group 3, and a sentence without a quote leaves both empty. In the
                // last case the prefix check below passes with an empty string, which is intended
                // since nothing was quoted.
                const QString quoted = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
                EXPECT_TRUE(record.value(QStringLiteral("Content")).toString().startsWith(quoted));
                // As with a briefing, the notice of a like carries the time of the record itself,
                // cut to the minute.
                EXPECT_EQ(time, record.value(QStringLiteral("Time")).toObject().value(QStringLiteral("DetailTime")).toString().left(16));
            } else {
                ADD_FAILURE() << "unknown record notice";
            }
            return true;
        }
        if (type == QLatin1String("1") || type == QLatin1String("2") || type == QLatin1String("4")) {
            // The last choice needs no test of its own: the enclosing condition lets in types 1, 2
            // and 4, so what remains here is 4.
            const QByteArray path = type == QLatin1String("1")   ? "/rest/tarnAccount/get"
                                    : type == QLatin1String("2") ? "/rest/tarnContact/get"
                                                                 : "/rest/tarnOpportunity/get";
            const QJsonObject object = ask(path, token, {{"ID", id}});
            const QString name = object.value(QStringLiteral("Name")).toString();
            if (matches("^(.+)把你加为(?:客户|联系人|商机)“(.+)”的参与人$")) {
                EXPECT_EQ(m.captured(2), name);
                EXPECT_EQ(nameOf(object.value(QStringLiteral("OwnerID"))), m.captured(1));
                // The notice tells the user of being added, so the user must be found among the
                // object's participants, while the person named in the sentence must be its owner.
                EXPECT_TRUE(namesPerson(object.value(QStringLiteral("RelUsers")).toArray(), me));
                if (type == QLatin1String("1")) {
                    // For a customer the day alone is compared, with the day it was created; a
                    // deal below is compared to the minute with its last change. A contact's time
                    // is not compared.
                    EXPECT_EQ(dayOf(time), dayOf(object.value(QStringLiteral("CreatedTime"))));
                }
                if (type == QLatin1String("4")) {
                    EXPECT_EQ(time, object.value(QStringLiteral("ModifiedTime")).toString().left(16));
                }
            } else if (matches("^商机“(.+)”进入了(.+)阶段$")) {
                EXPECT_EQ(m.captured(1), name);
                // Only the stages a notice can announce are listed. Any other stage looks up as an
                // empty string, which cannot equal the captured name because the pattern requires
                // at least one character there.
                const QHash<QString, QString> stages{{"2", "销售跟进"}, {"3", "方案/报价"}, {"4", "商务谈判"}};
                EXPECT_EQ(stages.value(object.value(QStringLiteral("Stage")).toString()), m.captured(2));
                // Holds as long as entering the stage is the deal's last change: a later edit in
                // the demo data would move ModifiedTime away from the notice's time.
                EXPECT_EQ(time, object.value(QStringLiteral("ModifiedTime")).toString().left(16));
            } else if (matches("^商机“(.+)”到了预计成交日期，请确认是否赢单$")) {
                EXPECT_EQ(m.captured(1), name);
                const QString expected = object.value(QStringLiteral("ExpectedCloseDate")).toString().left(10);
                EXPECT_LE(QDate::fromString(expected, Qt::ISODate), today);
                // Stage 5 is a won deal, as the check of the dynamics below also has it, so asking
                // whether the deal is won makes sense only under 5.
                EXPECT_LT(object.value(QStringLiteral("Stage")).toString().toInt(), 5);
                // The notice is dated on the expected closing day itself, even when that day is
                // already past.
                EXPECT_EQ(dayOf(time), expected);
            } else {
                ADD_FAILURE() << "unknown notice of object type " << type.toStdString();
            }
            // Makes sure the answer is the object asked for, whichever sentence matched above.
            EXPECT_EQ(object.value(QStringLiteral("ID")).toString(), id);
            return true;
        }
        if (type == QLatin1String("35")) {
            // A payment plan due today: the deal has an instalment of today.
            EXPECT_TRUE(matches("^商机“(.+)”有一笔回款计划今天到期$"));
            const QJsonObject deal = ask("/rest/tarnOpportunity/get", token, {{"ID", id}});
            // `m` still holds the match made at the top of this branch, since no other pattern is
            // tried in between.
            EXPECT_EQ(deal.value(QStringLiteral("Name")).toString(), m.captured(1));
            // The deal's owner is compared with the person the notice carries and not with `me`,
            // so this branch does not require the reader to own the deal.
            EXPECT_EQ(idOf(deal.value(QStringLiteral("OwnerID"))), idOf(notice.value(QStringLiteral("OwnerID"))));
            // Walks the instalments page by page until one of today is found or a page comes back
            // empty. The bound of nine pages keeps the loop finite; a deal with more pages than
            // that would need a higher one.
            bool due = false;
            for (int page = 1; page < 10 && !due; ++page) {
                const QJsonArray rows = ask("/rest/tarnPayment/getList", token, {{"opportunityID", id}, {"page", QString::number(page)}})
                                            .value(QStringLiteral("list")).toArray();
                for (const QJsonValue& row : rows)
                    due = due || dayOf(row.toObject().value(QStringLiteral("PaymentTime"))) == today.toString(Qt::ISODate);
                if (rows.isEmpty())
                    break;
            }
            EXPECT_TRUE(due) << "no instalment of today on " << id.toStdString();
            EXPECT_EQ(dayOf(time), today.toString(Qt::ISODate));
            return true;
        }
        return false;
    }
};

// Every notice of both accounts that opens an object opens one that holds
// what the notice says, at the object's own time.
TEST_F(DemoNotices, EveryNoticeOpensWhatItTells)
{
    // Pairs the phone used to sign in with the member id that the same account has in the
    // service's answers.
    const struct {
        QString phone, member;
    } accounts[] = {{kPhone, QStringLiteral("501")}, {QStringLiteral("13800000002"), QStringLiteral("503")}};
    // The texts depend on the time of day at which the demo data is laid down, so the whole check
    // is repeated for several moments. Each pass restarts the service, which is why the token is
    // fetched inside the loop.
    for (const QDateTime& laidDown : laidDownMomentsOfToday()) {
        SCOPED_TRACE(laidDown.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(restartLaidDownAt(laidDown)) << qPrintable(service.errors());
        for (const auto& account : accounts) {
            SCOPED_TRACE(account.member.toStdString());
            const QString token = signIn(account.phone);
            ASSERT_FALSE(token.isEmpty());
            int checked = 0;
            QSet<QString> kinds;
            for (const char* box : {"1", "2", "3", "4"}) {
                const QJsonArray rows = noticeBox(token, QString::fromLatin1(box)).value(QStringLiteral("list")).toArray();
                // Reset for each box, so the order is checked within a box and not across boxes.
                QString later;
                for (const QJsonValue& row : rows) {
                    const QJsonObject notice = row.toObject();
                    // Newest first, and none dated ahead of now.
                    const QString time = notice.value(QStringLiteral("Time")).toString();
                    // Comparing as text is enough because "yyyy-MM-dd HH:mm" sorts the same way as
                    // the moments it stands for. Equal times are allowed.
                    EXPECT_TRUE(later.isEmpty() || time <= later) << qPrintable(time);
                    later = time;
                    // The limit is the moment the data was laid down, not the clock of the machine
                    // running the test.
                    EXPECT_LE(QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm")), laidDown);
                    if (holds(token, account.member, notice)) {
                        ++checked;
                        kinds.insert(notice.value(QStringLiteral("ObjType")).toString());
                    }
                }
            }
            // Keeps the test from passing on empty boxes or on notices that open nothing, where
            // the loop above would check no object.
            EXPECT_GE(checked, 4);
            if (account.member == QLatin1String("501")) {
                // These are all the types `holds` knows, and others never get into the set, so
                // equality here means that the first account must have at least one notice of
                // each.
                EXPECT_EQ(kinds, (QSet<QString>{"210", "37", "1", "2", "4", "35"}));
            }
        }
    }
}

// Each home dynamic names its object as that object is: its maker or
// winner, and its own date. A dynamic is its person (with the words of the
// act) and its object.
TEST_F(DemoNotices, EveryDynamicIsItsObjects)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QSet<QString> kinds;
    for (const QJsonValue& row : dynamics(token)) {
        const QJsonArray parts = row.toObject().value(QStringLiteral("Detail")).toArray();
        const QJsonObject time = row.toObject().value(QStringLiteral("Time")).toObject();
        // Must stop the test, not just record a failure: the lines below read both parts by index.
        ASSERT_EQ(parts.size(), 2);
        const QString actor = idOf(parts.at(0));
        // Trimmed because the words are joined to the name in the sentence and may carry spaces;
        // the comparisons below need the bare words.
        const QString verb = parts.at(0).toObject().value(QStringLiteral("Content")).toString().trimmed();
        const QJsonObject object = parts.at(1).toObject();
        const QString type = object.value(QStringLiteral("ObjType")).toString();
        const QString id = idOf(object);
        SCOPED_TRACE((nameOf(parts.at(0)) + verb + nameOf(object)).toStdString());
        kinds.insert(type);
        const QString day = time.value(QStringLiteral("Date")).toString().left(10);
        if (type == QLatin1String("1")) {
            const QJsonObject customer = ask("/rest/tarnAccount/get", token, {{"ID", id}});
            EXPECT_EQ(customer.value(QStringLiteral("Name")).toString(), nameOf(object));
            // The name is checked for any act on a customer, but the actor and the day only for
            // creating it, since another act may be by someone else on another day.
            if (verb == QStringLiteral("新建了客户")) {
                EXPECT_EQ(idOf(customer.value(QStringLiteral("OwnerID"))), actor);
                EXPECT_EQ(day, dayOf(customer.value(QStringLiteral("CreatedTime"))));
            }
        } else if (type == QLatin1String("2")) {
            const QJsonObject contact = ask("/rest/tarnContact/get", token, {{"ID", id}});
            EXPECT_EQ(contact.value(QStringLiteral("Name")).toString(), nameOf(object));
            if (verb == QStringLiteral("新建了联系人")) {
                EXPECT_EQ(idOf(contact.value(QStringLiteral("OwnerID"))), actor);
            }
        } else if (type == QLatin1String("4")) {
            const QJsonObject deal = ask("/rest/tarnOpportunity/get", token, {{"ID", id}});
            EXPECT_EQ(deal.value(QStringLiteral("Name")).toString(), nameOf(object));
            if (verb == QStringLiteral("赢单了生意")) {
                EXPECT_EQ(deal.value(QStringLiteral("Stage")).toString(), QStringLiteral("5"));
                EXPECT_EQ(idOf(deal.value(QStringLiteral("OwnerID"))), actor);
                // A win is dated by the deal's EndDate, not by its creation or last change.
                EXPECT_EQ(day, dayOf(deal.value(QStringLiteral("EndDate"))));
            }
        } else if (type == QLatin1String("37")) {
            const QJsonObject record = ask("/rest/tarnRecord/get", token, {{"ID", id}});
            if (verb == QStringLiteral("写了")) {
                EXPECT_EQ(idOf(record.value(QStringLiteral("OwnerID"))), actor);
                // The record's time is cut to the minute, the precision at which the dynamic shows
                // it.
                EXPECT_EQ(time.value(QStringLiteral("DetailTime")).toString(),
                          record.value(QStringLiteral("Time")).toObject().value(QStringLiteral("DetailTime")).toString().left(16));
            }
        } else if (type == QLatin1String("43")) {
            // Type 43 is looked up as a customer: its id is one that the customer request answers.
            const QJsonObject customer = ask("/rest/tarnAccount/get", token, {{"ID", id}});
            EXPECT_EQ(customer.value(QStringLiteral("Name")).toString(), nameOf(object));
        }
    }
    // Guards against a list that lacks a kind, for which the branch above would never have run.
    // Further kinds are allowed, and the kinds found are printed on failure.
    EXPECT_TRUE(kinds.contains("1") && kinds.contains("2") && kinds.contains("4") && kinds.contains("37") && kinds.contains("43"))
        << qPrintable(QStringList(kinds.values()).join(u','));
}

// A notice shown in its box is read when the box is opened again after
// another one, as the client marked it when it was tapped; the counts agree.
TEST_F(DemoNotices, ANoticeShownStaysReadAfterAnotherBox)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QJsonObject first = noticeBox(token, QStringLiteral("3"));
    // The rows still carry the state they had before this listing, while the "unread" counts in
    // the same answer are taken after it. That is why unread rows can stand beside a count of 0.
    int unread = 0;
    for (const QJsonValue& row : first.value(QStringLiteral("list")).toArray())
        unread += row.toObject().value(QStringLiteral("IsRead")).toInt() == 0;
    // Without an unread row at the start the rest would prove nothing.
    ASSERT_GT(unread, 0);
    // The listing's own counts already count what it showed read.
    EXPECT_EQ(first.value(QStringLiteral("unread")).toArray().at(2).toInt(), 0);
    // Opens another box in between, as a user switching tabs would. The "unread" array is indexed
    // by box number less one, so this box is at index 3 and box 3 at index 2.
    noticeBox(token, QStringLiteral("4"));
    const QJsonObject again = noticeBox(token, QStringLiteral("3"));
    // Reading a notice must not take it out of its box.
    EXPECT_EQ(again.value(QStringLiteral("list")).toArray().size(), first.value(QStringLiteral("list")).toArray().size());
    for (const QJsonValue& row : again.value(QStringLiteral("list")).toArray())
        EXPECT_EQ(row.toObject().value(QStringLiteral("IsRead")).toInt(), 1)
            << qPrintable(row.toObject().value(QStringLiteral("Content")).toString());
    EXPECT_EQ(again.value(QStringLiteral("unread")).toArray().at(2).toInt(), 0);
    EXPECT_EQ(again.value(QStringLiteral("unread")).toArray().at(3).toInt(), 0);
    // The other account's notices are its own still.
    const QString second = signIn(QStringLiteral("13800000002"));
    // Listed for the first time here, so its rows show the state the first account's listings
    // left: had reading been shared between accounts, none would be unread.
    int secondsUnread = 0;
    for (const QJsonValue& row : noticeBox(second, QStringLiteral("3")).value(QStringLiteral("list")).toArray())
        secondsUnread += row.toObject().value(QStringLiteral("IsRead")).toInt() == 0;
    EXPECT_GT(secondsUnread, 0);
}

// The state file keeps a listing that read notices as the listing (who
// listed which page of which box), not as what it showed; after a restart
// the notices it showed are read and the counts agree, and a listing that
// read nothing new is not kept.
TEST_F(DemoNotices, ANoticeShownStaysReadAfterARestart)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString token = signIn();
    // A page of two rows leaves the rest of the box unread, so the restart can be checked for both
    // the rows shown and those not shown.
    const QJsonObject first = ask("/rest/tarnNotice/getList", token, {{"box", "3"}, {"page", "1"}, {"rowsPerPage", "2"}});
    ASSERT_EQ(first.value(QStringLiteral("list")).toArray().size(), 2);
    // Taken after the two rows were counted as read, so it is the number left in the box. With 7
    // unread of which both shown rows were part, it is 5.
    const int unreadBefore = first.value(QStringLiteral("unread")).toArray().at(2).toInt();
    int shownUnread = 0;
    for (const QJsonValue& row : first.value(QStringLiteral("list")).toArray())
        shownUnread += row.toObject().value(QStringLiteral("IsRead")).toInt() == 0;
    ASSERT_GT(shownUnread, 0);
    // The same page again reads nothing new, so it must leave no second line in the state file;
    // the size check below relies on this.
    ask("/rest/tarnNotice/getList", token, {{"box", "3"}, {"page", "1"}, {"rowsPerPage", "2"}});
    service.stop();

    const QList<QJsonObject> reads = stateLines(QStringLiteral("read"));
    ASSERT_EQ(reads.size(), 1);
    QJsonObject read = reads.first();
    // `take` also removes "at" from the object. The moment differs from run to run, so it is
    // checked for form here and left out of the exact comparison that follows.
    EXPECT_TRUE(QDateTime::fromString(read.take(QStringLiteral("at")).toString(), Qt::ISODate).isValid());
    // The page and the row count are kept as numbers although the request sent them as strings; a
    // string "1" would not compare equal.
    EXPECT_EQ(read, (QJsonObject{{"kind", "read"}, {"member", "501"}, {"box", "3"}, {"page", 1}, {"rows", 2}}));

    // Starts on the state the stopped service left, so the read marks seen below come from
    // replaying the kept listing.
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QJsonObject again = noticeBox(token, QStringLiteral("3"));
    const QJsonArray rows = again.value(QStringLiteral("list")).toArray();
    int unread = 0;
    // The first two rows are those shown before the restart and must be read. The unread ones are
    // counted over the whole box, from the row flags, because this answer's own count already
    // leaves them out.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < 2) {
            EXPECT_EQ(rows.at(i).toObject().value(QStringLiteral("IsRead")).toInt(), 1) << i;
        }
        unread += rows.at(i).toObject().value(QStringLiteral("IsRead")).toInt() == 0;
    }
    // This listing's counts already leave out what it showed, as the first
    // listing's left out the two it showed.
    EXPECT_EQ(again.value(QStringLiteral("unread")).toArray().at(2).toInt(), 0);
    // Continuing the example above, 5 rows are still flagged unread and `unreadBefore` was 5. A
    // restart that read too much or too little would change the number.
    EXPECT_EQ(unread, unreadBefore);
}

// Every company a briefing's text names as a customer is one of the demo's
// customers (not the user's own company, nor one the demo does not have).
TEST_F(DemoNotices, BriefingsNameTheDemosCustomers)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QStringList customers = customerNames(token);
    ASSERT_FALSE(customers.isEmpty());
    // Finds two Han characters followed by a trade word, so "北辰科技股份有限公司" yields "北辰科技". A company
    // whose name ends in another trade word is not seen, so the list has to grow with the demo's
    // texts.
    static const QRegularExpression company(
        QStringLiteral("\\p{Han}{2}(?:科技|重工|物流|建材|餐饮|贸易|传媒|教育|制造|能源|医疗)"));
    const QDate today = QDate::currentDate();
    // The first day of each period. Qt counts Monday as 1, so on a Wednesday (3) the week starts
    // at 1 - 3 = -2 days, its Monday, and the week before at -9.
    const struct {
        const char* kind;
        QDate first;
    } periods[] = {{"day", today}, {"day", today.addDays(-1)}, {"day", today.addDays(-2)},
                   {"week", today.addDays(1 - today.dayOfWeek())}, {"week", today.addDays(1 - today.dayOfWeek() - 7)},
                   {"month", QDate(today.year(), today.month(), 1)}, {"year", QDate(today.year(), 1, 1)}};
    int named = 0;
    for (const auto& period : periods)
        for (const char* type : {"1", "2"}) {
            const QJsonObject option{{"TimeType", period.kind}, {"TimePeriod", period.first.toString(Qt::ISODate)},
                                     {"PagePerRows", "50"}, {"PageNum", "1"}, {"Type", type}};
            for (const QJsonValue& value : ask("/rest/tarnBriefing/getBriefingList", token, {{"option", option}})
                                               .value(QStringLiteral("list")).toArray()) {
                const QJsonObject briefing = value.toObject();
                // Comments are searched along with the briefing's own texts, since they name
                // customers too.
                QStringList texts{briefing.value(QStringLiteral("WorkPlan")).toString(), briefing.value(QStringLiteral("Intro")).toString()};
                for (const QJsonValue& comment : briefing.value(QStringLiteral("Comment")).toArray())
                    texts.append(comment.toObject().value(QStringLiteral("Content")).toString());
                for (const QString& text : std::as_const(texts))
                    for (auto it = company.globalMatch(text); it.hasNext();) {
                        const QString name = it.next().captured();
                        // Texts use the short name, so a prefix of a customer's full name is
                        // enough.
                        const bool known = std::any_of(customers.cbegin(), customers.cend(),
                                                       [&](const QString& c) { return c.startsWith(name); });
                        EXPECT_TRUE(known) << qPrintable(briefing.value(QStringLiteral("ID")).toString() + QLatin1Char(' ') + name);
                        ++named;
                    }
            }
        }
    // Shows that names were really found; with none, the loop above would pass without comparing
    // anything.
    EXPECT_GT(named, 5);
}

// A department's sum is counted from the company at the request: a payment
// of today on a deal of one of its people adds to its sum and to the sum of
// the departments above it, not to another department's.
TEST_F(DemoNotices, DepartmentSumsAreCountedFromTheCompany)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Sends a new request at each call, so the same arguments give the figures before and after
    // the payment. "IncSub" of "1" takes in the departments below.
    const auto sum = [&](const char* dept, const char* incSub) {
        const QJsonObject option{{"DeptID", dept}, {"TimeType", "day"}, {"TimePeriod", today}, {"IncSub", incSub}};
        return ask("/rest/tarnBriefing/sumBriefing", token, {{"option", option}});
    };
    const auto amount = [](const QJsonObject& sums) {
        // The service sends the amount as display text, so the thousands separators are removed
        // first: "12,000" becomes 12000. Left in, the conversion could fail and give 0.
        return sums.value(QStringLiteral("AmountRtn")).toString().remove(u',').toDouble();
    };
    // An empty objID with a period asks for the user's own briefing of today, not for one by its
    // id.
    const QJsonObject own = ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", QJsonObject{{"TimeType", "day"}, {"TimePeriod", today}}}});
    // Must be read before the payment is saved, as the checks below compare against these figures.
    // Comparing differences keeps the test independent of what the demo data already holds for
    // today.
    const double north = amount(sum("d1", "0")), east = amount(sum("d2", "0")), all = amount(sum("0", "1"));
    // The manager's own department holds at least the manager's own figures.
    EXPECT_GE(amount(sum("0", "1")), amount(own));
    // Dated today because the sums ask for the day; a payment of another day would leave them
    // unchanged.
    ask("/rest/tarnPayment/save", token,
        {{"opportunityID", "op027"},
         {"data", QJsonObject{{"Amount", "1000"}, {"PaymentTime", today}, {"Type", "1"}, {"OwnerID", "502"}}}});
    EXPECT_EQ(amount(sum("d1", "0")), north + 1000);
    // The sister department must stay as it was, which shows that the payment is counted by its
    // people and not added everywhere.
    EXPECT_EQ(amount(sum("d2", "0")), east);
    EXPECT_EQ(amount(sum("0", "1")), all + 1000);
    // Checks the text itself, which the numeric comparison above loses: the service must write the
    // amount as the client's model does.
    EXPECT_EQ(sum("d1", "0").value(QStringLiteral("AmountRtn")).toString(), CrmModel::amountDisplay(north + 1000));
}

// The work tab's map, opened where the demo is run, shows the account's
// customers' pins.
TEST_F(DemoNotices, TheWorkMapShowsTheCustomersPins)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    // The runner takes the settings of the started service, so the script's client works against
    // this one.
    DriveRunner runner(service.settings());
    const DriveRun map = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_work_map")));
    ASSERT_TRUE(map.succeeded()) << qPrintable(map.report());
}

// The notices screen: a notice opened stays read when its box is opened
// again after another.
TEST_F(DemoNotices, TheNoticesScreenKeepsANoticeRead)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    // Checks on the client's side what ANoticeShownStaysReadAfterAnotherBox checks in the
    // service's answers; on failure the run's report is printed.
    DriveRunner runner(service.settings());
    const DriveRun notices = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_notices")));
    ASSERT_TRUE(notices.succeeded()) << qPrintable(notices.report());
}
