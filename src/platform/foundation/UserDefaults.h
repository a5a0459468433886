#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The user-defaults store: property-list values (text, number, flag, date,
// data, list, dictionary) under opaque keys, kept in one file in the data
// folder, readable by the user alone and written atomically. A set reaches
// the file shortly after without synchronize(), and at the latest when the
// store is destroyed or the application quits. Thread-safe.
class UserDefaults final {
public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;     // invalid when absent
    QString stringForKey(const QString& key) const;      // "" when absent; numbers as text
    bool boolForKey(const QString& key) const;           // false when absent
    qint64 integerForKey(const QString& key) const;      // 0 when absent
    double doubleForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList allKeys() const;

    // Stores `value`; an invalid or null value removes the key, JSON nulls
    // inside lists and dictionaries are dropped.
    void setObject(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void removeObjectForKey(const QString& key);

    // Writes the sets the file does not hold yet now (none pending: nothing
    // to write). Returns false when the write failed.
    bool synchronize();

    // The file behind the store: "Preferences/user_defaults.dat" in the
    // library folder, chosen when the store was created, reloaded or reset.
    QString filePath() const;

    // Forgets the in-memory state and reads the file again (a restart of the
    // store); pending writes are flushed first.
    void reload();
    // Empties the store and its file (tests).
    void reset();

    ~UserDefaults();

private:
    UserDefaults();
    struct Impl;
    Impl* d_;
};
