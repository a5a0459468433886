/*
 * Checks where the application's folders lie, which paths count as inside the data root, and which
 * permission bits folders and files end up with, then how an error describes itself. The folder
 * tests work on the real file system under the fixture's temporary data folder, because symbolic
 * links and modes are what they are about. The data root is shared state: the permission test
 * points it at a tree of its own and has to point it back at the end.
 */
#include "PlatformTest.h"

#include "foundation/AppFolders.h"
#include "foundation/Error.h"

#include "foundation/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

using AppFoldersTest = PlatformTest;

TEST_F(AppFoldersTest, FoldersLieInTheDataFolderAndAreCreated)
{
    // canonicalPath() resolves links, so both sides still compare equal when the temporary folder
    // is itself reached through a link. It returns an empty string for a folder that does not
    // exist, so a missing folder cannot match.
    const QString root = QDir(dataFolder()).canonicalPath();
    EXPECT_EQ(QDir(AppFolders::dataRoot()).canonicalPath(), root);
    const std::pair<QString, QString> folders[] = {
        {AppFolders::documents(), root + "/Documents"},
        {AppFolders::library(), root + "/Library"},
        {AppFolders::caches(), root + "/Library/Caches"},
        {AppFolders::tmp(), root + "/tmp"},
    };
    for (const auto& [folder, expected] : folders) {
        EXPECT_EQ(QDir(folder).canonicalPath(), expected);
        EXPECT_TRUE(QDir(folder).exists()) << qPrintable(folder);
    }
}

TEST_F(AppFoldersTest, IsInsideRejectsEscapes)
{
    const QString root = AppFolders::dataRoot();
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // QFile::link takes the target first and the link's name second: "out" leads from Documents to
    // the outside folder, and "in" below leads from there back into the caches.
    ASSERT_TRUE(QFile::link(outside.path(), AppFolders::documents() + "/out"));
    ASSERT_TRUE(QFile::link(AppFolders::caches(), outside.path() + "/in"));

    struct Case {
        QString path;
        bool inside;
    };
    // Both link and ".." steps have to be resolved before comparing. "Documents/../Library/c" ends
    // up at Library/c and stays in, while "Documents/../../x" climbs one level above the root. The
    // "-other" row would pass a plain string prefix test that ignores the separator.
    const std::vector<Case> cases = {
        {AppFolders::documents() + "/a.txt", true},                        // not there yet
        {AppFolders::caches() + "/sub/dir/b.jpg", true},
        {root + "/Documents/../Library/c", true},
        {root, false},                                                     // the folder itself
        {root + "/", false},
        {root + "/../x", false},
        {root + "/Documents/../../x", false},
        {root + "-other/x", false},                                        // a sibling with the same prefix
        {AppFolders::documents() + "/out/secret", false},                  // a link leading out
        {AppFolders::documents() + "/out", false},
        {outside.path() + "/in/file", true},                               // a link leading in
        {QStringLiteral("/etc/passwd"), false},
        {QString(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(AppFolders::isInside(c.path), c.inside) << qPrintable(c.path);
}

// The permission bits of a path, links not followed.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    // Zero equals none of the modes the tests expect, so a missing path fails its check instead of
    // passing by accident.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask drops the file type but keeps the set-id and sticky bits, so a stray one of those
    // would also break the comparison.
    return st.st_mode & 07777;
}

TEST_F(AppFoldersTest, AFolderLeftOpenByAnEarlierStartIsNarrowedToItsUser)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString root = parent.path() + "/data";
    // The tree is built by hand before AppFolders hears of it, to stand for one that an earlier
    // start left behind.
    ASSERT_TRUE(QDir().mkpath(root + "/Library/Caches"));
    const QString cache = root + "/Library/Caches/tarn.sqlite";
    {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cache");
    }
    // The modes are set explicitly because those from mkpath and open depend on the umask of
    // whoever runs the tests.
    for (const QString& folder : {root, root + "/Library", root + "/Library/Caches"})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0644), 0);
    // A link in the folder is left as it is, and so is what it points at.
    const QString elsewhere = parent.path() + "/elsewhere.txt";
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(elsewhere, root + "/link"));

    AppFolders::setDataRoot(root);
    // Called for its effect, not its result: the narrowing has to be done by the time this
    // returns.
    AppFolders::dataRoot();
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(root + "/Library"), 0700u);
    EXPECT_EQ(modeOf(root + "/Library/Caches"), 0700u);
    EXPECT_EQ(modeOf(cache), 0600u);
    // chmod follows links, so narrowing "link" like an ordinary entry would have turned this
    // file's 0644 into 0600.
    EXPECT_EQ(modeOf(elsewhere), 0644u);

    // What the client creates afterwards is its user's alone too.
    EXPECT_EQ(modeOf(AppFolders::documents()), 0700u);
    const QString database = AppFolders::documents() + "/new.sqlite";
    {
        SqliteDatabase db(database);
        ASSERT_TRUE(db.isOpen());
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (a TEXT)")));
    }
    // SQLite's own default for a new file is 0644 less the umask, which is wider than what is
    // wanted here.
    EXPECT_EQ(modeOf(database), 0600u);
    // The temporary parent is deleted when the test ends, so the shared root must not go on
    // pointing into it.
    AppFolders::setDataRoot(dataFolder());
}

TEST_F(AppFoldersTest, ADanglingLinkIsFollowedToWhereItWouldWrite)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString dangling = AppFolders::documents() + "/dangling";
    // The target does not exist, so asking for a canonical path gives nothing; the answer has to
    // come from where the link's text points.
    ASSERT_TRUE(QFile::link(outside.path() + "/not-yet", dangling));
    const QString inward = AppFolders::documents() + "/inward";
    ASSERT_TRUE(QFile::link(AppFolders::caches() + "/not-yet", inward));

    EXPECT_FALSE(AppFolders::isInside(dangling));
    EXPECT_FALSE(AppFolders::isInside(dangling + "/below"));
    EXPECT_TRUE(AppFolders::isInside(inward));
    // Writing through a link at the last component is refused even inward.
    EXPECT_FALSE(AppFolders::isWritableInside(inward));
    EXPECT_TRUE(AppFolders::isWritableInside(AppFolders::documents() + "/plain"));

    // A loop of links is nowhere.
    ASSERT_TRUE(QFile::link(AppFolders::documents() + "/loopB", AppFolders::documents() + "/loopA"));
    // This closes the loop, loopA to loopB to loopA, so resolving has to give up at some point
    // instead of following on.
    ASSERT_TRUE(QFile::link(AppFolders::documents() + "/loopA", AppFolders::documents() + "/loopB"));
    EXPECT_FALSE(AppFolders::isInside(AppFolders::documents() + "/loopA/x"));
}

TEST(ErrorTest, DescribesItself)
{
    const Error described = Error::withDescription(QStringLiteral("crm"), 10001, QStringLiteral("登录失效"));
    EXPECT_EQ(described.localizedDescription(), QStringLiteral("登录失效"));
    EXPECT_EQ(described.userInfo.value(Error::kDescriptionKey).toString(), QStringLiteral("登录失效"));
    // Without a description the text is put together from the domain and the code.
    EXPECT_EQ(Error(QStringLiteral("net"), -1001).localizedDescription(), QStringLiteral("net error -1001"));
    EXPECT_EQ(described, Error::withDescription(QStringLiteral("crm"), 10001, QStringLiteral("登录失效")));
}

} // namespace
