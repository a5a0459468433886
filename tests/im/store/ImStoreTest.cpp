/*
 * Gives the store tests a signed-in account with an open database, and ways to look at the result
 * from outside. Signing in stores the account and then reloads DBUtil, which opens the file
 * belonging to that account; storing an empty account closes it again. The file helpers open a
 * short-lived SQLite connection of their own, so they see what has reached the file rather than
 * what DBUtil holds in memory. Log lines and alerts come from state shared by the process, which
 * is why set-up and tear-down reset it.
 */
#include "ImStoreTest.h"

#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/SqliteDatabase.h"
#include "im/client/LoginService.h"
#include "im/store/DBUtil.h"
#include "ui/UIPresenter.h"
#include "ui/UIScreen.h"

#include <QFile>

void ImStoreTest::SetUp()
{
    CrmTest::SetUp();
    signIn(501, "88");
    // Cleared after the sign-in, so the lines logged while opening the database do not count in a
    // test.
    DebugLog::clearCaptured();
}

void ImStoreTest::TearDown()
{
    // The trace is taken off first, so a test's callback is not run by the sign-out below.
    DBUtil::setStatementTrace({});
    // Closes the test's file before its data folder goes.
    LoginService::saveUserInfo({});
    DBUtil::reloadDB();
    UIScreen::mainScreen().setCurrentModeSize({});
    pump(0);
    UIPresenter::sharePresenter().dismissAllForTesting();
    CrmTest::TearDown();
}

void ImStoreTest::signIn(const QVariant& userId, const QVariant& qzId)
{
    QVariantMap account{{"uname", "李雷"}};
    if (userId.isValid())
        account.insert("user_id", userId);
    if (qzId.isValid())
        account.insert("qz_id", qzId);
    LoginService::saveUserInfo(account);
    // Has to follow the save, because the account stored at this moment decides which file is
    // opened.
    DBUtil::reloadDB();
}

std::shared_ptr<DBUtil> ImStoreTest::db()
{
    return DBUtil::sharedDB();
}

QString ImStoreTest::filePath(const QString& userId, const QString& qzId)
{
    return AppFolders::documents() + "/kxn_" + userId + "_" + qzId + ".db";
}

QVariantList ImStoreTest::select(const QString& sql, const QString& path)
{
    SqliteDatabase connection(path);
    SqliteResultSet rows = connection.query(sql);
    QVariantList out;
    while (rows.next())
        out.append(rows.row());
    return out;
}

QStringList ImStoreTest::tables(const QString& path)
{
    QStringList names;
    for (const QVariant& row : select("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", path))
        names.append(row.toMap().value("name").toString());
    return names;
}

QStringList ImStoreTest::columns(const QString& table, const QString& path)
{
    QStringList out;
    for (const QVariant& row : select("PRAGMA table_info(\"" + table + "\")", path))
        out.append(row.toMap().value("name").toString() + " " + row.toMap().value("type").toString());
    return out;
}

void ImStoreTest::run(const QString& sql, const QString& path)
{
    SqliteDatabase connection(path);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(connection.executeScript(sql)) << sql.toStdString();
}

QVariant ImStoreTest::storedVersion(const QString& path)
{
    // The table name is fixed to user 501 in space 88, so `path` has to be a file of that account.
    const QVariantList rows = select("SELECT mainVersion FROM db_version_table_501_88", path);
    return rows.isEmpty() ? QVariant() : rows.first().toMap().value("mainVersion");
}

QStringList ImStoreTest::logLines(const QString& text)
{
    QStringList out;
    for (const QString& line : DebugLog::capturedLines()) {
        if (line.contains(text))
            out.append(line);
    }
    return out;
}

QByteArray ImStoreTest::fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ImStoreTest::alerts()
{
    QStringList out;
    for (UIPresentable* item : UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert))
        out.append(item->presentedTitle() + "/" + item->presentedMessage());
    return out;
}

void ImStoreTest::seedOldFile(const QString& version)
{
    signIn(501, "88");
    const std::shared_ptr<DBUtil> file = db();
    file->removeDb();
    ASSERT_TRUE(file->setupTable());
    // Parsing "2.4" gives the same double as the literal 2.4, so the step equal to the version is
    // included below. For "2.4" the steps 2.0, 2.1, 2.2 and 2.4 run, and 2.5 to 2.7 are left for
    // the upgrade under test.
    const double number = version.toDouble();
    const std::pair<double, bool (DBUtil::*)()> steps[] = {
        {2.0, &DBUtil::updateTo_2_0}, {2.1, &DBUtil::updateTo_2_1}, {2.2, &DBUtil::updateTo_2_2},
        {2.4, &DBUtil::updateTo_2_4}, {2.5, &DBUtil::updateTo_2_5}, {2.6, &DBUtil::updateTo_2_6},
        {2.7, &DBUtil::updateTo_2_7},
    };
    for (const auto& [step, run] : steps) {
        if (step <= number) {
            ASSERT_TRUE(((*file).*run)());
        }
    }
    // Signing out closes DBUtil's connection before the statements below write to the file through
    // another one.
    signIn(QVariant(), QVariant());
    // The contacts row below is inserted for every version, so a file older than 2.4 gets its
    // table here.
    if (number < 2.4)
        run("CREATE TABLE table_localcontacts_list(name VARCHAR, mobile VARCHAR(50) PRIMARY KEY, systime CHAR(20))");
    run("INSERT INTO db_version_table_501_88(iid,mainVersion,updatetime,systime) VALUES(1,'" + version
        + "','100','100');"
          "INSERT INTO table_chat_message_2_1_501_88(id,uid,fid,ftype,msg) VALUES(42,7,9,0,'你好');"
          "INSERT INTO table_recently_message_501_88(id,obj_type,name) VALUES(9,0,'韩梅梅');"
          "INSERT INTO table_user_501_88(mid,name,pinyin) VALUES(9,'韩梅梅','hanmeimei');"
          "INSERT INTO table_zone_user_501_88(qzid,mid) VALUES(88,9);"
          "INSERT INTO table_localcontacts_list(name,mobile) VALUES('张三','13800138000');");
    // Drops what the seeding logged, so that a test sees only the lines of the upgrade that
    // follows.
    DebugLog::clearCaptured();
}
