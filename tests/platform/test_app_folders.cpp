#include "PlatformTest.h"

#include "foundation/AppFolders.h"
#include "foundation/Error.h"

#include <QDir>
#include <QFile>

namespace {

using AppFoldersTest = PlatformTest;

TEST_F(AppFoldersTest, FoldersLieInTheDataFolderAndAreCreated)
{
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
    ASSERT_TRUE(QFile::link(outside.path(), AppFolders::documents() + "/out"));
    ASSERT_TRUE(QFile::link(AppFolders::caches(), outside.path() + "/in"));

    struct Case {
        QString path;
        bool inside;
    };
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

TEST(ErrorTest, DescribesItself)
{
    const Error described = Error::withDescription(QStringLiteral("crm"), 10001, QStringLiteral("登录失效"));
    EXPECT_EQ(described.localizedDescription(), QStringLiteral("登录失效"));
    EXPECT_EQ(described.userInfo.value(Error::kDescriptionKey).toString(), QStringLiteral("登录失效"));
    EXPECT_EQ(Error(QStringLiteral("net"), -1001).localizedDescription(), QStringLiteral("net error -1001"));
    EXPECT_EQ(described, Error::withDescription(QStringLiteral("crm"), 10001, QStringLiteral("登录失效")));
}

} // namespace
