#pragma once

#include "CrmTest.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class DBUtil;

// A signed-in messenger account (user 501 in space 88 unless a test signs in
// otherwise) with its database opened, and helpers that look at database
// files through a connection of their own.
class ImStoreTest : public CrmTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Stores the account the database opens for (user_id and qz_id as given;
    // an invalid QVariant leaves the member out) and reopens the database.
    static void signIn(const QVariant& userId, const QVariant& qzId);
    static std::shared_ptr<DBUtil> db();

    // "<documents>/kxn_<user>_<qz>.db"
    static QString filePath(const QString& userId = "501", const QString& qzId = "88");
    // The names of the tables of a file, sorted.
    static QStringList tables(const QString& path = filePath());
    // "name TYPE" of each column of a table, in stored order.
    static QStringList columns(const QString& table, const QString& path = filePath());
    // Every row of a query on a file, as column -> value (NULL left out).
    static QVariantList select(const QString& sql, const QString& path = filePath());
    // Runs statements on a file through a connection of the test's own.
    static void run(const QString& sql, const QString& path = filePath());
    // The stored version row's mainVersion, or an invalid value without a row.
    static QVariant storedVersion(const QString& path = filePath());
    // The log lines since the last clear that contain `text`.
    static QStringList logLines(const QString& text);
    // The bytes of a file.
    static QByteArray fileBytes(const QString& path = filePath());
    // The alerts shown now, as "title/message".
    static QStringList alerts();

    // Builds the file of the signed-in account as version `version` left it:
    // the base tables and the steps up to that version, with one message,
    // conversation and colleague, and the version row, and without the
    // lookup indexes that builds before them never made. The database is closed
    // afterwards (signed out); signIn() again opens and upgrades it.
    static void seedOldFile(const QString& version);
};
