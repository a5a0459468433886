/*
 * Checks that UserDefaults keeps values and their kinds in memory and in its file, and that its
 * typed getters convert in a fixed way. Tests set values on the shared store, then usually call
 * synchronize() to write the file or reload() to read it afresh, and compare what comes back. A
 * set that has not been written yet must survive reload(). Because a write replaces the file, a
 * changed inode tells whether one took place.
 */
#include "PlatformTest.h"

#include "foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <sys/stat.h>

#include <limits>
#include <thread>
#include <vector>

namespace {

class UserDefaultsTest : public PlatformTest {
protected:
    // A reference, not a copy: the tests act on the process's one shared store. It is bound when
    // the fixture is constructed, before SetUp() runs.
    UserDefaults& defaults = UserDefaults::standard();
};

struct ValueCase {
    const char* label;
    QVariant value;
};

// The cases aim at what a file format loses easily: a number beyond 2^53, flags next to integers,
// empty values, time zones, and bytes with NULs. The data case has 8 written bytes; its length of
// 9 takes in the literal's closing NUL as well.
std::vector<ValueCase> everyKind()
{
    // The 250 milliseconds are there to show up a format that keeps whole seconds only.
    const QDateTime date(QDate(2015, 3, 8), QTime(9, 30, 15, 250), Qt::UTC);
    return {
        {"text", QStringLiteral("张三 <a&b> \"quoted\"")},
        {"empty text", QString("")},
        {"int", 42},
        {"negative int64", QVariant::fromValue<qint64>(-9007199254740993LL)},
        {"double", 3.25},
        {"flag true", true},
        {"flag false", false},
        {"date", date},
        {"local date", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        {"date with offset", QDateTime(QDate(2020, 2, 29), QTime(8, 0), Qt::OffsetFromUTC, 8 * 3600)},
        {"date in a zone", QDateTime(QDate(2021, 6, 1), QTime(12, 0), QTimeZone("Europe/Berlin"))},
        {"data with NULs", QByteArray("\0\x01\xff data", 9)},
        {"empty data", QByteArray("")},
        {"list", QVariantList{1, QStringLiteral("two"), 3.5, true, date, QByteArray("x")}},
        {"empty list", QVariantList{}},
        {"dictionary",
         QVariantMap{{QStringLiteral("name"), QStringLiteral("x")},
                     {QStringLiteral("nested"), QVariantMap{{QStringLiteral("ids"), QVariantList{1, 2}}}},
                     {QStringLiteral("when"), date}}},
        {"empty dictionary", QVariantMap{}},
    };
}

TEST_F(UserDefaultsTest, EveryKindRoundTripsThroughMemoryAndTheFile)
{
    const auto cases = everyKind();
    // All kinds are stored together before the first one is read, so a value that overwrote
    // another key would be noticed.
    for (const ValueCase& c : cases) defaults.setObject(QString::fromLatin1(c.label), c.value);
    for (const ValueCase& c : cases) {
        EXPECT_EQ(defaults.objectForKey(QString::fromLatin1(c.label)), c.value) << c.label;
    }

    ASSERT_TRUE(defaults.synchronize());
    // From here on the values come from the file; without the reload the second loop would only
    // repeat the check of memory.
    defaults.reload();

    for (const ValueCase& c : cases) {
        const QVariant read = defaults.objectForKey(QString::fromLatin1(c.label));
        EXPECT_EQ(read, c.value) << c.label;
        // QVariant compares numbers by value, so an int 1 equals a real 1.0. The type is checked
        // separately to catch a kind that changed.
        EXPECT_EQ(read.typeId(), c.value.typeId()) << c.label;
    }
    const QDateTime readDate = defaults.objectForKey(QStringLiteral("date")).toDateTime();
    // QDateTime equality compares instants, so a date returned in local time would still have
    // passed the comparison above.
    EXPECT_EQ(readDate.timeSpec(), Qt::UTC);
    EXPECT_EQ(readDate.time().msec(), 250);
}

// The file's inode: a write replaces the file with a new one.
ino_t inodeOf(const QString& path)
{
    struct stat info {};
    // 0 stands for a file that cannot be examined; the caller rules it out before comparing
    // inodes.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(UserDefaultsTest, ASetThatChangesNothingLeavesTheFileAlone)
{
    const QDateTime utc(QDate(2015, 3, 8), QTime(9, 30), Qt::UTC);
    const QVariantMap nested{{QStringLiteral("ids"), QVariantList{1, 2}}, {QStringLiteral("when"), utc}};
    QVariantMap nestedReal = nested;
    // Only the first id changes, from 1 to 1.0, so a comparison by value alone would find both
    // dictionaries equal.
    nestedReal.insert(QStringLiteral("ids"), QVariantList{1.0, 2});
    struct Case {
        const char* label;
        QVariant first;
        QVariant second;
        // Whether the second set must produce a new file.
        bool written;
    };
    const Case cases[] = {
        {"same text", QStringLiteral("张三"), QStringLiteral("张三"), false},
        {"same number", 42, 42, false},
        {"same dictionary", nested, nested, false},
        {"same flag", true, true, false},
        {"other text", QStringLiteral("张三"), QStringLiteral("李四"), true},
        // Equal as values, stored apart: the file keeps the kind it was given.
        {"int then int64", 1, QVariant::fromValue<qint64>(1), true},
        {"int then real", 1, 1.0, true},
        {"flag then number", true, 1, true},
        {"text then number", QStringLiteral("1"), 1, true},
        {"same instant in another zone", utc, utc.toLocalTime(), true},
        {"a real inside a dictionary", nested, nestedReal, true},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.label);
        defaults.setObject(key, c.first);
        // Writes out the first value, so that a later change of inode can only come from the
        // second set.
        ASSERT_TRUE(defaults.synchronize()) << c.label;
        const ino_t before = inodeOf(defaults.filePath());
        ASSERT_NE(before, ino_t(0)) << c.label;

        defaults.setObject(key, c.second);
        ASSERT_TRUE(defaults.synchronize()) << c.label;
        // A skipped write keeps the inode and a real one changes it, so one comparison serves both
        // kinds of case.
        EXPECT_EQ(inodeOf(defaults.filePath()) != before, c.written) << c.label;
        defaults.reload();
        EXPECT_EQ(defaults.objectForKey(key).typeId(), c.second.typeId()) << c.label;
        EXPECT_EQ(defaults.objectForKey(key), c.second) << c.label;
    }

    // Nothing pending: a synchronize has nothing to write.
    const ino_t settled = inodeOf(defaults.filePath());
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(inodeOf(defaults.filePath()), settled);
}

TEST_F(UserDefaultsTest, KeysAreOpaqueTexts)
{
    // Slashes, commas and equals signs must not split a key or group it: "a" and "a/b" stand side
    // by side. Each key stores its own index, so two keys that were mixed up would return the
    // wrong number.
    const QStringList keys = {QStringLiteral("a/b"), QStringLiteral("a,b"), QStringLiteral("/lead"),
                              QStringLiteral("a//b/"), QStringLiteral("x=y;z"), QStringLiteral("中文 key"),
                              QStringLiteral("a")};
    for (int i = 0; i < keys.size(); ++i) defaults.setObject(keys[i], i);
    defaults.reload();
    for (int i = 0; i < keys.size(); ++i) EXPECT_EQ(defaults.integerForKey(keys[i]), i) << qPrintable(keys[i]);
    EXPECT_EQ(defaults.allKeys().size(), keys.size());
}

TEST_F(UserDefaultsTest, ASetSurvivesARestartWithoutSynchronize)
{
    defaults.setObject(QStringLiteral("KEY_KXN_ACCOUNT_SAVE"), QVariantMap{{QStringLiteral("uid"), 7}});
    // No synchronize() came before this, so reload() must not drop a set that is still waiting to
    // be written.
    defaults.reload();
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("KEY_KXN_ACCOUNT_SAVE")).value(QStringLiteral("uid")), 7);
}

TEST_F(UserDefaultsTest, ASetReachesTheFileSoonWithoutSynchronize)
{
    const QString path = defaults.filePath();
    // The file must be absent at first, or finding it later would prove nothing.
    ASSERT_FALSE(QFile::exists(path));
    // The thread has ended before the wait begins, so the write cannot depend on the setting
    // thread still running or having an event loop.
    std::thread([&] { defaults.setObject(QStringLiteral("fromWorker"), 1); }).join();
    EXPECT_TRUE(pumpUntil([&] { return QFile::exists(path); }));
}

TEST_F(UserDefaultsTest, FileIsReadableByTheUserAloneAndInsideTheDataFolder)
{
    defaults.setObject(QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(defaults.synchronize());
    const QString path = defaults.filePath();
    // The added slash keeps out a sibling folder whose name merely begins with the library
    // folder's name.
    EXPECT_TRUE(path.startsWith(AppFolders::library() + QLatin1Char('/')));
    EXPECT_TRUE(isPrivateFile(path));
    // Rewritten, still private.
    defaults.setObject(QStringLiteral("k"), QStringLiteral("w"));
    // The second write puts a new file in place of the old one, so the permissions have to be set
    // again and not just once at creation.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(isPrivateFile(path));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 6;
    constexpr int kKeys = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kKeys; ++i) {
                // The value names its writer: i stays below 1000, so thread 2 with key 37 stores
                // 2037 and no other pair gives that number.
                defaults.setObject(QStringLiteral("t%1/k%2").arg(t).arg(i), t * 1000 + i);
                // Each thread also writes the file at i = 0, 50 and 100, so that writes overlap
                // with sets from the other threads.
                if (i % 50 == 0) defaults.synchronize();
                (void)defaults.objectForKey(QStringLiteral("t0/k0"));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    defaults.reload();

    // 6 * 150 = 900 keys. The count covers all of them, while the loop below samples values at i =
    // 0, 37, 74, 111 and 148.
    EXPECT_EQ(defaults.allKeys().size(), kThreads * kKeys);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeys; i += 37) {
            EXPECT_EQ(defaults.integerForKey(QStringLiteral("t%1/k%2").arg(t).arg(i)), t * 1000 + i);
        }
    }
}

TEST_F(UserDefaultsTest, NullsAreDroppedAlsoWhenNested)
{
    defaults.setObject(QStringLiteral("k"), 1);
    // Setting an invalid QVariant removes the key instead of storing an empty value.
    defaults.setObject(QStringLiteral("k"), QVariant());
    EXPECT_FALSE(defaults.contains(QStringLiteral("k")));

    defaults.setObject(QStringLiteral("j"), 1);
    // A QVariant holding nullptr is valid but null, so a check with isValid() alone would let it
    // through. JSON nulls arrive in this form.
    defaults.setObject(QStringLiteral("j"), QVariant::fromValue(nullptr));
    EXPECT_FALSE(defaults.contains(QStringLiteral("j")));

    const QJsonDocument json = QJsonDocument::fromJson(
        R"({"name":"x","gone":null,"list":[1,null,{"a":null,"b":2}],"inner":{"n":null}})");
    defaults.setObject(QStringLiteral("data"), json.object().toVariantMap());
    defaults.reload();

    // A null in a list is taken out and the list closes up, so [1, null, {...}] becomes two
    // elements. A dictionary left without entries stays, as an empty one. The numbers are compared
    // by value, whatever numeric kind the JSON gave.
    const QVariantMap expected{
        {QStringLiteral("name"), QStringLiteral("x")},
        {QStringLiteral("list"), QVariantList{1.0, QVariantMap{{QStringLiteral("b"), 2.0}}}},
        {QStringLiteral("inner"), QVariantMap{}},
    };
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("data")), expected);
}

// Converting a double outside the range of qint64 is undefined in C++, so the getter has to test
// the range before it converts.
TEST_F(UserDefaultsTest, IntegerReadsOfRealsOutOfRangeStayAtTheLimits)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        const char* name;
        QVariant stored;
        qint64 integer;
    };
    // The upper limit is about 9.22e18, so 9.3e18 is just beyond it. Within the range the fraction
    // is cut off towards zero: 2.7 gives 2 and -2.7 gives -2. Not-a-number gives 0. Texts follow
    // the same rules, and spaces around them are ignored.
    const std::vector<Case> cases = {
        {"huge real", 1e300, kMax},
        {"huge negative real", -1e300, kMin},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinity", std::numeric_limits<double>::infinity(), kMax},
        {"real just past the range", 9.3e18, kMax},
        {"float", QVariant(3.9e30f), kMax},
        {"normal real", 2.7, 2},
        {"normal negative real", -2.7, -2},
        {"huge real as text", QStringLiteral("1e300"), kMax},
        {"huge negative real as text", QStringLiteral("-1e300"), kMin},
        {"not a number as text", QStringLiteral("nan"), 0},
        {"real as text", QStringLiteral(" 12.9 "), 12},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.name);
        defaults.setObject(key, c.stored);
        EXPECT_EQ(defaults.integerForKey(key), c.integer) << c.name;
    }
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeTheirNamesSay)
{
    defaults.setObject(QStringLiteral("int"), 42);
    defaults.setObject(QStringLiteral("double"), 2.5);
    defaults.setInteger(QStringLiteral("big"), 9007199254740993LL);
    defaults.setBool(QStringLiteral("flag"), true);
    defaults.setObject(QStringLiteral("text"), QStringLiteral("17"));
    defaults.setObject(QStringLiteral("yes"), QStringLiteral("YES"));
    defaults.setObject(QStringLiteral("list"), QVariantList{1});

    struct Case {
        const char* key;
        QString text;
        qint64 integer;
        double real;
        bool flag;
    };
    // "big" is 2^53 + 1, which the nearest double rounds to 9007199254740992, while its text and
    // integer stay exact. "YES" is no number and reads as 0, yet it counts as a true flag. A list
    // reads like an absent key in all four getters.
    const std::vector<Case> cases = {
        {"int", "42", 42, 42.0, true},
        {"double", "2.5", 2, 2.5, true},
        {"big", "9007199254740993", 9007199254740993LL, 9007199254740992.0, true},
        {"flag", "1", 1, 1.0, true},
        {"text", "17", 17, 17.0, true},
        {"yes", "YES", 0, 0.0, true},
        {"list", "", 0, 0.0, false},
        {"absent", "", 0, 0.0, false},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(defaults.stringForKey(key), c.text) << c.key;
        EXPECT_EQ(defaults.integerForKey(key), c.integer) << c.key;
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), c.real) << c.key;
        EXPECT_EQ(defaults.boolForKey(key), c.flag) << c.key;
    }
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("int")).isEmpty());
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("int")).isEmpty());
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("int")).isEmpty());
    // The typed getters give 0, false or an empty text for an absent key; only an invalid object
    // shows that nothing is stored.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("absent")).isValid());
}

TEST_F(UserDefaultsTest, RemoveAndResetEmptyTheStoreAndTheFile)
{
    defaults.setObject(QStringLiteral("a"), 1);
    defaults.setObject(QStringLiteral("b"), 2);
    defaults.removeObjectForKey(QStringLiteral("a"));
    // Reading the file again shows that the removal reached it too; otherwise "a" would come back.
    defaults.reload();
    EXPECT_EQ(defaults.allKeys(), QStringList{QStringLiteral("b")});

    // Makes sure there is a file, so that its absence after reset() is the work of reset().
    ASSERT_TRUE(defaults.synchronize());
    defaults.reset();
    EXPECT_TRUE(defaults.allKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(defaults.filePath()));
    defaults.reload();
    EXPECT_TRUE(defaults.allKeys().isEmpty());
}

TEST_F(UserDefaultsTest, AnUnreadableFileStartsAnEmptyStore)
{
    defaults.setObject(QStringLiteral("a"), 1);
    ASSERT_TRUE(defaults.synchronize());
    QFile file(defaults.filePath());
    // Overwrites the store's own file behind its back; memory still holds "a" until the reload.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a defaults file");
    file.close();

    defaults.reload();
    EXPECT_TRUE(defaults.allKeys().isEmpty());
    // The store has to remain usable after a bad file: the next set is written and can be read
    // back.
    defaults.setObject(QStringLiteral("b"), 2);
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("b")), 2);
}

} // namespace
