// crm-demo-service's state file when it is damaged: a crash or a full disk
// cuts its last line short or leaves a tail of NULs, a hand or a tool may
// break a line in the middle. The service keeps every whole line before the
// damage, moves the rest into a file beside it with a line saying so, and
// goes on writing after the good part.
#include "DemoServiceTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class DemoState : public DemoService {
protected:
    QString statePath() const { return QDir(data.path()).filePath(QStringLiteral("state.jsonl")); }
    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeState(const QByteArray& bytes) const
    {
        QFile file(statePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QStringList damagedFiles() const
    {
        return QDir(data.path()).entryList({QStringLiteral("state.jsonl.damaged-*")}, QDir::Files, QDir::Name);
    }
    int saveCustomer(const QString& token, const QString& name) const
    {
        return crm("/rest/tarnAccount/save", token, {{"data", QJsonObject{{"Name", name}, {"OwnerID", "501"}}}}).code();
    }
};

// Each damage loses what is damaged and what follows it, nothing before:
// the session and the customers saved before it are there, the damaged part
// is in a file beside the state, and what is saved next is kept after the
// good part.
TEST_F(DemoState, ADamagedStateFileKeepsEveryWholeLineBeforeTheDamage)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const qsizetype dataSetCustomers = customerNames(token).size();
    ASSERT_EQ(saveCustomer(token, QStringLiteral("损坏前客户甲")), 0);
    service.stop();
    const QByteArray first = readFile(statePath());
    ASSERT_TRUE(first.endsWith('\n'));
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    ASSERT_EQ(saveCustomer(token, QStringLiteral("损坏前客户乙")), 0);
    service.stop();
    const QByteArray both = readFile(statePath());
    ASSERT_TRUE(both.startsWith(first) && both.size() > first.size());
    const QByteArray second = both.mid(first.size()); // the line of the second customer
    const int afterFirst = int(first.count('\n')) + 1;
    const int afterBoth = int(both.count('\n')) + 1;

    struct Case {
        const char* name;
        QByteArray kept;    // what comes before the damage
        QByteArray damaged; // the damaged line and what follows it
        int line;           // the damaged line's number
        QStringList customers;
    };
    const QByteArray cut = R"({"kind":"request","time":1765900000,"method":"POST","target":"/rest/tarnAccount/sa)";
    const QList<Case> cases{
        {"a last line cut short", both, cut, afterBoth, {"损坏前客户甲", "损坏前客户乙"}},
        {"a tail of NULs", both, QByteArray(4096, '\0'), afterBoth, {"损坏前客户甲", "损坏前客户乙"}},
        {"a bad line in the middle", first, "not a line of the journal\n" + second, afterFirst, {"损坏前客户甲"}},
        {"a line of a kind the journal does not write", first, "{\"kind\":\"unknown\"}\n" + second, afterFirst,
         {"损坏前客户甲"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : damagedFiles())
            ASSERT_TRUE(QFile::remove(QDir(data.path()).filePath(name)));
        writeState(c.kept + c.damaged);
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        const QString said = service.errors();
        EXPECT_TRUE(said.contains(statePath()) && said.contains(QStringLiteral("第 %1 行").arg(c.line))) << qPrintable(said);
        // The session kept before the damage still signs the user in.
        const QStringList names = customerNames(token);
        for (const QString& customer : c.customers)
            EXPECT_TRUE(names.contains(customer)) << qPrintable(customer);
        EXPECT_EQ(names.size(), dataSetCustomers + c.customers.size());
        const QStringList aside = damagedFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(said.contains(aside.first())) << qPrintable(said);
        EXPECT_EQ(readFile(QDir(data.path()).filePath(aside.first())), c.damaged);

        // It goes on after the good part: what is saved now is there at the
        // next start, which finds nothing damaged.
        ASSERT_EQ(saveCustomer(token, QStringLiteral("损坏后客户丙")), 0);
        service.stop();
        const QByteArray now = readFile(statePath());
        EXPECT_TRUE(now.startsWith(c.kept)) << c.name;
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        EXPECT_FALSE(service.errors().contains(QStringLiteral("损坏"))) << qPrintable(service.errors());
        EXPECT_TRUE(customerNames(token).contains(QStringLiteral("损坏后客户丙")));
        EXPECT_EQ(damagedFiles().size(), 1);
        service.stop();
    }
}

// A state file whose first line is cut short keeps nothing and starts the
// journal again, with the data set's version on its first line.
TEST_F(DemoState, AStateFileDamagedFromItsFirstLineStartsAgain)
{
    writeState(R"({"kind":"laid","vers)");
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_TRUE(service.errors().contains(QStringLiteral("第 1 行"))) << qPrintable(service.errors());
    EXPECT_FALSE(signIn().isEmpty());
    service.stop();
    const QJsonObject laid = QJsonDocument::fromJson(readFile(statePath()).split('\n').value(0)).object();
    EXPECT_EQ(laid.value(QStringLiteral("kind")).toString(), QStringLiteral("laid"));
    EXPECT_GT(laid.value(QStringLiteral("version")).toInt(), 0);
    EXPECT_GT(laid.value(QStringLiteral("time")).toInteger(), 0);
}

} // namespace
