/*
 * Runs SqliteDatabase, with its statements, result sets and guards, against a real database file
 * in the test's data folder. The fixture opens the file and creates one table; a test then writes
 * through execute() or a prepared SqliteStatement and reads back through a SqliteResultSet, which
 * stands before its first row until next() is called. Failures come back as a false result with
 * the reason in lastError(), and a later success clears that reason. The transaction and savepoint
 * guards act on the same connection as the plain calls, so their effect is checked after their
 * scope has closed.
 */
#include "PlatformTest.h"

#include "foundation/SqliteDatabase.h"
#include "foundation/SqliteSavepoint.h"
#include "foundation/SqliteTransaction.h"

#include <QDir>
#include <QFile>

namespace {

// GoogleTest builds a new object of this class for each test, so db_ carries no open transaction,
// error or trace hook from one test into the next.
class SqliteTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the database path is built from dataFolder(). A
        // failed ASSERT in SetUp() makes GoogleTest skip the test body.
        PlatformTest::SetUp();
        path_ = dataFolder() + "/test.sqlite";
        ASSERT_TRUE(db_.open(path_));
        // Without IF NOT EXISTS this fails on a leftover file that already has the table. An
        // integer PRIMARY KEY is SQLite's row id, so ids count up from 1 here. Only name refuses
        // NULL, and the failure test relies on that.
        ASSERT_TRUE(db_.execute("CREATE TABLE items (id integer PRIMARY KEY, name text NOT NULL, "
                                "amount real, data blob, flag integer)"));
    }

    // Gives -1 when the query yields no row, so a failed count cannot pass for an empty table,
    // which gives 0. The table name is joined into the SQL because SQLite cannot bind names; pass
    // only fixed names.
    int rowCount(const QString& table = "items")
    {
        SqliteResultSet rows = db_.query("SELECT count(*) FROM " + table);
        return rows.next() ? rows.intValue(0) : -1;
    }

    QString path_;
    SqliteDatabase db_;
};

TEST_F(SqliteTest, InsertsWithPositionalParametersAndReadsTypedColumnsByIndexAndName)
{
    // The length 3 is given because the bytes hold a NUL: without it QByteArray would stop after
    // the "a".
    ASSERT_TRUE(db_.execute("INSERT INTO items(name, amount, data, flag) VALUES (?, ?, ?, ?)",
                            QVariantList{"客户甲", 12.5, QByteArray("a\0b", 3), true}));
    EXPECT_EQ(db_.lastInsertRowId(), 1);
    EXPECT_EQ(db_.changes(), 1);
    EXPECT_FALSE(db_.lastError().has_value());

    SqliteResultSet rows = db_.query("SELECT id, name, amount, data, flag FROM items WHERE id = ?", QVariantList{1});
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.columnName(1), "name");
    EXPECT_EQ(rows.int64Value(0), 1);
    EXPECT_EQ(rows.stringValue(1), "客户甲");
    EXPECT_DOUBLE_EQ(rows.doubleValue("amount"), 12.5);
    EXPECT_EQ(rows.dataValue("DATA"), QByteArray("a\0b", 3)); // names ignore case
    EXPECT_TRUE(rows.boolValue("flag"));
    // Integer columns come back as qint64 whatever their size, so the id is compared with a qint64
    // rather than an int.
    EXPECT_EQ(rows.value("id"), QVariant(qint64(1)));
    EXPECT_EQ(rows.row().value("name").toString(), "客户甲");
    EXPECT_FALSE(rows.next());
    // next() is false both at the end of the rows and on failure; only error() tells the two
    // apart.
    EXPECT_FALSE(rows.error().has_value());
}

TEST_F(SqliteTest, NamedParametersBindWithOrWithoutPrefix)
{
    // A key without a prefix fits the parameter whatever its prefix in the SQL: "name" fills :name
    // here, and "amount" fills :amount below. A key with a prefix works too.
    ASSERT_TRUE(db_.execute("INSERT INTO items(name, amount) VALUES (:name, @amount)",
                            QVariantMap{{"name", "a"}, {"@amount", 1}}));
    // The key "unused" matches no parameter and is ignored. The opposite case, a parameter with no
    // key, is an error; see FailuresAreReportedNotThrown.
    ASSERT_TRUE(db_.execute("INSERT INTO items(name, amount) VALUES ($name, :amount)",
                            QVariantMap{{"$name", "b"}, {"amount", 2}, {"unused", 3}}));

    SqliteStatement statement = db_.prepare("SELECT amount FROM items WHERE name = :name");
    ASSERT_TRUE(statement.bind(":name", "b"));
    SqliteResultSet rows = statement.query();
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.intValue(0), 2);
}

TEST_F(SqliteTest, ValuesRoundTripByType)
{
    struct Case {
        const char* label;
        QVariant bound;
        QVariant expected; // invalid: NULL
    };
    // A null QString or QByteArray is stored as NULL, while an empty text stays a text.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through double would
    // return 9007199254740992.
    const QList<Case> cases{
        {"nothing", QVariant(), QVariant()},
        {"null text", QVariant(QString()), QVariant()},
        {"empty text", QVariant(QString("")), QVariant(QString(""))},
        {"null data", QVariant(QByteArray()), QVariant()},
        {"flag", QVariant(false), QVariant(qint64(0))},
        {"large integer", QVariant(qint64(9007199254740993LL)), QVariant(qint64(9007199254740993LL))},
        {"real", QVariant(-0.25), QVariant(-0.25)},
        {"emoji text", QVariant(QString("表情😀👍🏽")), QVariant(QString("表情😀👍🏽"))},
        {"blob", QVariant(QByteArray("\x00\xff\x01", 3)), QVariant(QByteArray("\x00\xff\x01", 3))},
    };
    // The column has no declared type, so SQLite keeps each value in the kind it was bound with.
    // In a real column, for example, an integer 0 would become 0.0.
    ASSERT_TRUE(db_.execute("CREATE TABLE anything (v)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves one row per case, so the SELECT without a WHERE can only return the value just
        // bound.
        ASSERT_TRUE(db_.execute("DELETE FROM anything"));
        ASSERT_TRUE(db_.execute("INSERT INTO anything(v) VALUES (?)", QVariantList{c.bound}));
        SqliteResultSet rows = db_.query("SELECT v FROM anything");
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.isNull(0), !c.expected.isValid());
        EXPECT_EQ(rows.value(0), c.expected);
    }
}

TEST_F(SqliteTest, ValuesAreNeverPartOfTheStatementText)
{
    // Joined into the SQL, the quote would end the literal and the rest would run as a DROP TABLE.
    // Bound as a parameter it stays plain text, both when stored and when compared.
    const QString hostile = "x'); DROP TABLE items; --";
    ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES (?)", QVariantList{hostile}));
    EXPECT_TRUE(db_.tableExists("items"));
    SqliteResultSet rows = db_.query("SELECT name FROM items WHERE name = ?", QVariantList{hostile});
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringValue(0), hostile);
}

TEST_F(SqliteTest, FailuresAreReportedNotThrown)
{
    EXPECT_FALSE(db_.execute("INSERT INTO nowhere VALUES (1)"));
    ASSERT_TRUE(db_.lastError().has_value());
    EXPECT_EQ(db_.lastError()->domain, SqliteDatabase::kErrorDomain);
    EXPECT_TRUE(db_.lastError()->localizedDescription().contains("nowhere"));

    // A NOT NULL column refuses a missing value; nothing is written.
    EXPECT_FALSE(db_.execute("INSERT INTO items(name) VALUES (?)", QVariantList{QVariant()}));
    // This is the extended result code, 19 + 5 * 256 = 1299; the plain SQLITE_CONSTRAINT would be
    // 19 and would not say which constraint failed.
    EXPECT_EQ(db_.lastError()->code, 1299); // SQLITE_CONSTRAINT_NOTNULL
    EXPECT_EQ(rowCount(), 0);

    // Wrong parameter counts and names are caught before the statement runs.
    EXPECT_FALSE(db_.execute("INSERT INTO items(name) VALUES (?)", QVariantList{"a", "b"}));
    EXPECT_EQ(db_.lastError()->code, SqliteDatabase::kMisuse);
    // Here :name has no value in the map. It must not be bound silently as NULL, and the row count
    // below confirms that nothing was written.
    EXPECT_FALSE(db_.execute("INSERT INTO items(name) VALUES (:name)", QVariantMap{{"other", "a"}}));
    EXPECT_EQ(rowCount(), 0);

    // A failed query has no rows and says why.
    SqliteResultSet rows = db_.query("SELEC nonsense");
    EXPECT_FALSE(rows.next());
    // The error travels with the result set, so a caller can ask it without going back to the
    // database.
    EXPECT_TRUE(rows.error().has_value());

    // The next success clears the error.
    EXPECT_TRUE(db_.execute("INSERT INTO items(name) VALUES (?)", QVariantList{"a"}));
    EXPECT_FALSE(db_.lastError().has_value());
}

TEST_F(SqliteTest, AClosedOrUnopenableDatabaseFailsQuietly)
{
    db_.close();
    EXPECT_FALSE(db_.isOpen());
    EXPECT_FALSE(db_.execute("SELECT 1"));
    // A query on a closed database still returns a result set, one without rows, so callers can go
    // straight to next().
    EXPECT_FALSE(db_.query("SELECT 1").next());
    EXPECT_FALSE(db_.prepare("SELECT 1").isValid());
    EXPECT_FALSE(db_.tableExists("items"));
    EXPECT_EQ(db_.lastInsertRowId(), 0);

    SqliteDatabase nowhere;
    // SQLite creates a missing file but not missing folders, so this open has to fail.
    EXPECT_FALSE(nowhere.open(dataFolder() + "/missing/folder/x.sqlite"));
    EXPECT_TRUE(nowhere.lastError().has_value());
    EXPECT_FALSE(nowhere.execute("SELECT 1"));
}

TEST_F(SqliteTest, PreparedStatementsAreReusable)
{
    SqliteStatement insert = db_.prepare("INSERT INTO items(name, amount) VALUES (?, ?)");
    ASSERT_TRUE(insert.isValid());
    EXPECT_EQ(insert.parameterCount(), 2);
    for (int i = 0; i < 3; ++i) {
        // No reset is needed between rounds: after execute() the statement takes new values and
        // runs again.
        ASSERT_TRUE(insert.bindAll(QVariantList{QString("n%1").arg(i), i}));
        ASSERT_TRUE(insert.execute());
    }
    EXPECT_EQ(rowCount(), 3);

    SqliteStatement select = db_.prepare("SELECT name FROM items WHERE amount = ?");
    for (int i : {2, 0}) {
        // Parameter positions start at 1, as in SQLite, while the column indexes of a result set
        // start at 0.
        ASSERT_TRUE(select.bind(1, i));
        // Only one row is read and the end is never reached. The result set goes out of scope with
        // the round, and the next bind() must still succeed.
        SqliteResultSet rows = select.query();
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.stringValue("name"), QString("n%1").arg(i));
    }
}

TEST_F(SqliteTest, ColumnsOutsideTheRowReadAsNothing)
{
    ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('a')"));
    SqliteResultSet rows = db_.query("SELECT name, amount FROM items");
    EXPECT_TRUE(rows.isNull(0)); // before the first row
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.columnIndex("missing"), -1);
    EXPECT_FALSE(rows.value("missing").isValid());
    // Index 7 lies outside the two selected columns and reads as a null text instead of failing.
    EXPECT_EQ(rows.stringValue(7), QString());
    EXPECT_TRUE(rows.isNull("amount"));
    EXPECT_EQ(rows.doubleValue("amount"), 0.0);
    // row() leaves NULL columns out of the map, so a missing key there can mean either NULL or a
    // column that was not selected.
    EXPECT_FALSE(rows.row().contains("amount"));
}

TEST_F(SqliteTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        // Leaving the scope without commit() rolls back in the destructor. That also covers an
        // early return, such as the one a failed ASSERT makes.
        SqliteTransaction transaction(db_);
        ASSERT_TRUE(transaction.isActive());
        EXPECT_TRUE(db_.inTransaction());
        ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('dropped')"));
    }
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(rowCount(), 0);

    {
        SqliteTransaction transaction(db_);
        ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('kept')"));
        EXPECT_TRUE(transaction.commit());
        EXPECT_FALSE(transaction.isActive());
        // Once committed, the guard is spent: a second commit() reports false, and the destructor
        // must not undo the row, as the count below shows.
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(rowCount(), 1);

    // A second begin inside a transaction is refused and leaves the first alone.
    ASSERT_TRUE(db_.beginTransaction());
    EXPECT_FALSE(db_.beginTransaction());
    ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('undone')"));
    EXPECT_TRUE(db_.rollback());
    // Still 1: the rollback takes away 'undone' but not 'kept', which was committed earlier.
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(SqliteTest, TableExists)
{
    EXPECT_TRUE(db_.tableExists("items"));
    EXPECT_TRUE(db_.tableExists("ITEMS"));
    EXPECT_FALSE(db_.tableExists("other"));
    // The name is looked up as a value. Joined into the lookup's SQL, this text would make its
    // condition true for any table.
    EXPECT_FALSE(db_.tableExists("items' OR '1'='1"));
}

TEST_F(SqliteTest, DataSurvivesReopeningAndResultSetsSurviveClose)
{
    ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('a'), ('b')"));
    SqliteResultSet rows = db_.query("SELECT name FROM items ORDER BY name");
    ASSERT_TRUE(rows.next());
    db_.close(); // the open result set keeps the file until it ends
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringValue(0), "b");
    EXPECT_FALSE(rows.next());

    SqliteDatabase again(path_);
    ASSERT_TRUE(again.isOpen());
    EXPECT_EQ(again.path(), path_);
    SqliteResultSet count = again.query("SELECT count(*) FROM items");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.intValue(0), 2);
}

TEST_F(SqliteTest, ScriptsRunSeveralStatements)
{
    EXPECT_TRUE(db_.executeScript("CREATE TABLE a (x); CREATE TABLE b (y); INSERT INTO a VALUES (1);"));
    EXPECT_TRUE(db_.tableExists("a"));
    EXPECT_TRUE(db_.tableExists("b"));
    // Table a already exists from the first script, so this one fails and leaves its message in
    // lastError().
    EXPECT_FALSE(db_.executeScript("CREATE TABLE a (x);"));
    EXPECT_TRUE(db_.lastError()->localizedDescription().contains("already exists"));
}

TEST_F(SqliteTest, TheTraceShowsStatementsAsWrittenNeverTheirValues)
{
    QStringList trace;
    // The hook refers to the local list, and db_ outlives the test body, so the empty hook set at
    // the end also ends the use of that reference.
    db_.setTraceHook([&trace](const QString& sql) { trace.append(sql); });
    ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES (?)", QVariantList{"secret'value"}));
    ASSERT_TRUE(db_.executeScript("UPDATE items SET flag = 1; DELETE FROM items WHERE flag = 2"));
    // Calling next() makes the query run even if query() has only prepared it.
    db_.query("SELECT name FROM items WHERE name = ?", QVariantList{"secret'value"}).next();
    // A script's statements come one by one, each with its separator.
    EXPECT_EQ(trace, (QStringList{"INSERT INTO items(name) VALUES (?)", "UPDATE items SET flag = 1;",
                                  "DELETE FROM items WHERE flag = 2", "SELECT name FROM items WHERE name = ?"}));

    // The hook stays across reopening; an empty hook ends the trace.
    db_.close();
    ASSERT_TRUE(db_.open(path_));
    db_.execute("DELETE FROM items");
    EXPECT_EQ(trace.last(), "DELETE FROM items");
    db_.setTraceHook({});
    // This text differs from the statement before it, so a hook that was still active would change
    // trace.last().
    db_.execute("DELETE FROM items WHERE id = 1");
    EXPECT_EQ(trace.last(), "DELETE FROM items");
}

TEST_F(SqliteTest, SavepointsNestInsideATransactionAndUndoTheirOwnPart)
{
    {
        SqliteTransaction transaction(db_);
        ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('kept')"));
        {
            SqliteSavepoint undone(db_);
            ASSERT_TRUE(undone.isActive());
            ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('undone')"));
            {
                SqliteSavepoint inner(db_);
                ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('inner')"));
                // Releasing an inner savepoint does not make its row permanent; it hands the row
                // to the enclosing savepoint, which can still undo it.
                EXPECT_TRUE(inner.release());
            }
        } // rolled back with what the inner savepoint released into it
        {
            SqliteSavepoint released(db_);
            ASSERT_TRUE(db_.execute("INSERT INTO items(name) VALUES ('released')"));
            EXPECT_TRUE(released.release());
            // After release() there is nothing left to undo, so rollback() reports false.
            EXPECT_FALSE(released.rollback());
        }
        EXPECT_TRUE(db_.inTransaction());
        EXPECT_TRUE(transaction.commit());
    }
    QStringList names;
    SqliteResultSet rows = db_.query("SELECT name FROM items ORDER BY id");
    while (rows.next())
        names.append(rows.stringValue(0));
    EXPECT_EQ(names, (QStringList{"kept", "released"}));

    // Alone, a savepoint is a transaction of its own.
    {
        // With no transaction open, SQLite's SAVEPOINT starts one. Leaving the scope unreleased
        // rolls it back and closes it, so both rows return; release() in the next block commits
        // instead.
        SqliteSavepoint alone(db_);
        ASSERT_TRUE(db_.execute("DELETE FROM items"));
        EXPECT_TRUE(db_.inTransaction());
    }
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(rowCount(), 2);
    {
        SqliteSavepoint alone(db_);
        ASSERT_TRUE(db_.execute("DELETE FROM items"));
        EXPECT_TRUE(alone.release());
    }
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(rowCount(), 0);
}

} // namespace
