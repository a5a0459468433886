// Paths and files inside the application's own folders.
#include "CrmTest.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "toolkit/data/PropertyList.h"
#include "toolkit/data/SandboxFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class Sandbox : public CrmTest {
protected:
    // Writes with QFile directly, so that test data does not depend on the class under test. It
    // creates missing parent folders, which lets tests use names such as Sub/b.txt. A failed
    // assertion here leaves this helper only; the calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        // Closed by its destructor at the end of the helper, so the bytes are flushed by the time
        // the caller looks at the file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Looks for the text anywhere in a captured line, so prefixes or suffixes in the log format do
    // not matter.
    static bool logged(const QString& text)
    {
        const QStringList lines = DebugLog::capturedLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(text); });
    }
};

TEST_F(Sandbox, TheFoldersAreTheApplicationsOwn)
{
    EXPECT_EQ(SandboxFile::GetHomeDirectoryPath(), AppFolders::dataRoot());
    EXPECT_EQ(SandboxFile::GetDocumentPath(), AppFolders::documents());
    EXPECT_EQ(SandboxFile::GetLibraryPath(), AppFolders::library());
    EXPECT_EQ(SandboxFile::GetCachePath(), AppFolders::caches());
    EXPECT_EQ(SandboxFile::GetTmpPath(), AppFolders::tmp());
    // Beyond comparing equal to the expected folders, these four must also pass the inside check.
    // The home folder is left out of this loop.
    for (const QString& folder : {SandboxFile::GetDocumentPath(), SandboxFile::GetCachePath(),
                                  SandboxFile::GetLibraryPath(), SandboxFile::GetTmpPath()})
        EXPECT_TRUE(AppFolders::isInside(folder)) << folder.toStdString();
}

TEST_F(Sandbox, AskingForAPathInASubFolderCreatesTheSubFolderOnly)
{
    // With the folder given as a second argument, the folder is created but the file is not.
    const QString documentsFile = SandboxFile::GetPathForDocuments("tarn.sqlite", "DataBase");
    EXPECT_EQ(documentsFile, AppFolders::documents() + "/DataBase/tarn.sqlite");
    EXPECT_TRUE(QFileInfo(AppFolders::documents() + "/DataBase").isDir());
    EXPECT_FALSE(QFileInfo::exists(documentsFile));

    const QString cachesFile = SandboxFile::GetPathForCaches("a.png", "Images");
    EXPECT_EQ(cachesFile, AppFolders::caches() + "/Images/a.png");
    EXPECT_TRUE(QFileInfo(AppFolders::caches() + "/Images").isDir());

    // A slash inside the name is just part of the path: with no folder argument nothing is
    // created, so Plain stays missing. Callers that want to write there have to create the folder
    // themselves.
    EXPECT_EQ(SandboxFile::GetPathForDocuments("Plain/x.txt"),
              AppFolders::documents() + "/Plain/x.txt");
    EXPECT_FALSE(QFileInfo::exists(AppFolders::documents() + "/Plain"));
    EXPECT_EQ(SandboxFile::GetPathForCaches("Plain/x.txt"), AppFolders::caches() + "/Plain/x.txt");
    EXPECT_FALSE(QFileInfo::exists(AppFolders::caches() + "/Plain"));

    // The directory call creates nested levels in one go, here both A and B.
    EXPECT_EQ(SandboxFile::GetDirectoryForDocuments("A/B"), AppFolders::documents() + "/A/B");
    EXPECT_TRUE(QFileInfo(AppFolders::documents() + "/A/B").isDir());
}

TEST_F(Sandbox, WritesListsReadsRemoves)
{
    // One value for each kind of content the round trip has to keep, including a map inside a
    // list. The date is in UTC and has whole seconds, which is what the XML property list format
    // can hold.
    const QVariantMap dictionary{
        {"name", "张三"},
        {"count", 3},
        {"ratio", 0.5},
        {"on", true},
        {"bytes", QByteArray("\x01\x02")},
        {"when", QDateTime(QDate(2015, 3, 1), QTime(8, 30), QTimeZone::utc())},
        {"list", QVariantList{1, "x", QVariantMap{{"k", "v"}}}}};
    // Passing Store as the folder argument also creates it. The write needs that, as it fails when
    // the folder is missing.
    const QString dictionaryPath = SandboxFile::GetPathForDocuments("data.plist", "Store");
    ASSERT_TRUE(SandboxFile::WriteFileDictionary(dictionary, dictionaryPath));
    const QString arrayPath =
        SandboxFile::CreateList(SandboxFile::GetDirectoryForDocuments("Store"), "Lists") +
        "/a.plist";
    ASSERT_TRUE(SandboxFile::WriteFileArray({"a", 2}, arrayPath));

    const std::optional<QByteArray> bytes = SandboxFile::GetDataForDocuments("data.plist", "Store");
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("<plist version=\"1.0\">"));
    EXPECT_EQ(PropertyList::fromXmlData(*bytes), QVariant(dictionary));
    // Reads the array back by its full path, whereas the dictionary above was fetched by name and
    // folder.
    EXPECT_EQ(PropertyList::fromXmlData(*SandboxFile::GetDataForPath(arrayPath)),
              QVariant(QVariantList{"a", 2}));

    const QString store = SandboxFile::GetDirectoryForDocuments("Store");
    // The walk is recursive, gives paths relative to the folder and lists folders as well as
    // files. Lists comes before data.plist because capital letters sort before small ones.
    EXPECT_EQ(SandboxFile::GetSubpathsAtPath(store),
              (QStringList{"Lists", "Lists/a.plist", "data.plist"}));

    // Deleting a folder takes its content along, so a.plist is gone too, while its neighbour
    // data.plist stays.
    SandboxFile::DeleteFile(store + "/Lists");
    EXPECT_FALSE(SandboxFile::IsFileExists(arrayPath));
    EXPECT_TRUE(SandboxFile::IsFileExists(dictionaryPath));
    SandboxFile::DeleteFile(dictionaryPath);
    EXPECT_FALSE(SandboxFile::IsFileExists(dictionaryPath));
    // Store itself is still there, so the answer is an empty list and not a missing value.
    EXPECT_EQ(SandboxFile::GetSubpathsAtPath(store), QStringList());
}

TEST_F(Sandbox, AWriteOfAValueThatIsNoPropertyListOrIntoAMissingFolderFails)
{
    const QString path = SandboxFile::GetPathForDocuments("bad.plist");
    // Both writes hold a value with no property list form, one a null pointer and one an invalid
    // QVariant. They must be refused as a whole, without leaving a partial file behind.
    EXPECT_FALSE(SandboxFile::WriteFileDictionary({{"null", QVariant::fromValue(nullptr)}}, path));
    EXPECT_FALSE(SandboxFile::WriteFileArray({QVariant()}, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The one-argument path call does not create Missing, and the write does not make up for it.
    EXPECT_FALSE(
        SandboxFile::WriteFileArray({1}, SandboxFile::GetPathForDocuments("Missing/x.plist")));
}

TEST_F(Sandbox, MissingThingsGiveNothingAndRemoveNothing)
{
    const QString missing = SandboxFile::GetPathForDocuments("missing.txt");
    // The optional results keep three cases apart: a missing file or folder gives no value, an
    // existing empty folder gives an empty list, and an existing empty file gives empty bytes.
    // Callers may rely on the difference, so both sides are tested here.
    EXPECT_FALSE(SandboxFile::GetDataForPath(missing));
    EXPECT_FALSE(SandboxFile::GetSubpathsAtPath(missing));
    EXPECT_FALSE(SandboxFile::IsFileExists(missing));
    // Deleting something that is not there has to return quietly.
    SandboxFile::DeleteFile(missing);
    EXPECT_FALSE(SandboxFile::GetDataForResource("missing.png", "images"));
    // A resource path is merely put together, with the :/ prefix of Qt's resource system; it says
    // nothing about whether the resource exists.
    EXPECT_EQ(SandboxFile::GetPathForResource("a.png", "images"), QStringLiteral(":/images/a.png"));

    const QString empty = SandboxFile::GetDirectoryForCaches("Empty");
    EXPECT_EQ(SandboxFile::GetSubpathsAtPath(empty), QStringList());

    writeFile(SandboxFile::GetPathForDocuments("empty.txt"), {});
    const std::optional<QByteArray> bytes =
        SandboxFile::GetDataForPath(SandboxFile::GetPathForDocuments("empty.txt"));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->isEmpty());
}

TEST_F(Sandbox, EmptyingADocumentsFolderKeepsTheFolder)
{
    // Fresh does not exist yet, so the call has to create it. The next line would get no value
    // instead of an empty list if it had not.
    SandboxFile::deleteAllForDocumentsDir("Fresh");
    EXPECT_EQ(SandboxFile::GetSubpathsAtPath(AppFolders::documents() + "/Fresh"), QStringList());

    writeFile(SandboxFile::GetPathForDocuments("a.txt", "Full"), "a");
    // Names starting with a dot are hidden on Unix, and a default QDir listing leaves them out, so
    // emptying a folder has to deal with them separately.
    writeFile(SandboxFile::GetPathForDocuments(".hidden", "Full"), "h");
    writeFile(SandboxFile::GetPathForDocuments("Sub/b.txt", "Full"), "b");
    // Lies in a sibling folder, to show that emptying Full does not reach beyond it.
    writeFile(SandboxFile::GetPathForDocuments("kept.txt", "Other"), "k");
    SandboxFile::deleteAllForDocumentsDir("Full");
    EXPECT_TRUE(QFileInfo(AppFolders::documents() + "/Full").isDir());
    EXPECT_EQ(SandboxFile::GetSubpathsAtPath(AppFolders::documents() + "/Full"), QStringList());
    EXPECT_TRUE(SandboxFile::IsFileExists(AppFolders::documents() + "/Other/kept.txt"));
}

TEST_F(Sandbox, CreatingAListTwiceGivesTheSamePathAndCreatesOnce)
{
    const QString base = SandboxFile::GetDocumentPath();
    const QString first = SandboxFile::CreateList(base, "Albums");
    EXPECT_EQ(first, base + "/Albums");
    EXPECT_TRUE(QFileInfo(first).isDir());
    // Checked before the second call, so that the log line found later can only come from asking
    // for an existing folder.
    EXPECT_FALSE(logged("exist,Albums"));
    // This file serves as a marker: it would be lost if the second call deleted and recreated the
    // folder.
    writeFile(first + "/inside.txt", "x");
    EXPECT_EQ(SandboxFile::CreateList(base, "Albums"), first);
    EXPECT_TRUE(logged("exist,Albums"));
    EXPECT_TRUE(QFileInfo::exists(first + "/inside.txt"));
}

// Names and paths from outside never leave the application's folders.
class SandboxRefusals : public Sandbox {
protected:
    // Puts a real file outside the application's folders. As the target exists and is readable, an
    // empty answer in these tests means a refusal and not just a missing file.
    void SetUp() override
    {
        Sandbox::SetUp();
        ASSERT_TRUE(outside.isValid());
        outsideFile = outside.path() + "/secret.txt";
        writeFile(outsideFile, "secret");
    }

    // Removes the folder and its content when the fixture is destroyed, which is after the test
    // body has finished.
    QTemporaryDir outside;
    QString outsideFile;
};

TEST_F(SandboxRefusals, NamesWithParentStepsOrAbsolutePathsGiveNothing)
{
    // A relative path that really leads from the documents folder to the outside file, so
    // accepting it would reach existing data.
    const QString up =
        QDir(AppFolders::documents()).relativeFilePath(outsideFile); // "../../…/secret.txt"
    // Makes sure the name does climb upwards. relativeFilePath() returns an absolute path when the
    // two lie on different drives, and the case would then test something else.
    ASSERT_TRUE(up.startsWith("../"));
    for (const QString& name :
         {up, QString("a/../../x"), QString(".."), outsideFile, QString("/etc/passwd")}) {
        SCOPED_TRACE(name.toStdString());
        // Refusal is a null string, not merely an empty one. Each name is tried both as the file
        // and as the folder argument, since either could carry the path out.
        EXPECT_TRUE(SandboxFile::GetPathForDocuments(name).isNull());
        EXPECT_TRUE(SandboxFile::GetPathForDocuments(name, "Dir").isNull());
        EXPECT_TRUE(SandboxFile::GetPathForDocuments("x", name).isNull());
        EXPECT_TRUE(SandboxFile::GetPathForCaches(name).isNull());
        EXPECT_TRUE(SandboxFile::GetPathForCaches(name, "Dir").isNull());
        EXPECT_TRUE(SandboxFile::GetPathForCaches("x", name).isNull());
        EXPECT_TRUE(SandboxFile::GetDirectoryForDocuments(name).isNull());
        EXPECT_TRUE(SandboxFile::GetDirectoryForCaches(name).isNull());
        EXPECT_TRUE(SandboxFile::GetPathForResource(name).isNull());
        EXPECT_TRUE(SandboxFile::GetPathForResource("x", name).isNull());
        EXPECT_FALSE(SandboxFile::GetDataForDocuments(name, "Dir"));
        EXPECT_FALSE(SandboxFile::GetDataForDocuments("secret.txt", name));
        EXPECT_FALSE(SandboxFile::GetDataForResource(name, "images"));
        EXPECT_TRUE(SandboxFile::CreateList(SandboxFile::GetDocumentPath(), name).isNull());
        // Gives no result to check here; the checks after the loop show whether anything outside
        // was removed.
        SandboxFile::deleteAllForDocumentsDir(name);
    }
    EXPECT_TRUE(QFileInfo::exists(outsideFile));
    EXPECT_FALSE(QFileInfo::exists(outside.path() + "/x"));
    EXPECT_TRUE(QFileInfo::exists("/etc/passwd"));
}

TEST_F(SandboxRefusals, PathsOutsideTheFoldersAreNotRead)
{
    // Begins with the documents folder but climbs out of it through parent steps. A plain
    // comparison of the beginning of the path would accept it, so the steps have to be resolved
    // first.
    const QString stepping =
        AppFolders::documents() + "/" + QDir(AppFolders::documents()).relativeFilePath(outsideFile);
    // The bare name secret.txt is relative and would depend on the working directory, so it is
    // refused as well.
    for (const QString& path :
         {outsideFile, stepping, QString("secret.txt"), QString("/etc/passwd")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(SandboxFile::GetDataForPath(path));
        EXPECT_FALSE(SandboxFile::IsFileExists(path));
        EXPECT_FALSE(SandboxFile::GetSubpathsAtPath(QFileInfo(path).path()));
    }
    // A link inside the folders that leads out counts as outside.
    ASSERT_TRUE(QFile::link(outside.path(), AppFolders::documents() + "/link"));
    // As text this path lies inside the documents folder and has no parent steps; the link has to
    // be resolved to see that it leads out.
    EXPECT_FALSE(SandboxFile::GetDataForPath(AppFolders::documents() + "/link/secret.txt"));
    EXPECT_FALSE(SandboxFile::GetSubpathsAtPath(AppFolders::documents() + "/link"));
}

TEST_F(SandboxRefusals, PathsOutsideTheFoldersAreNotWrittenOrRemoved)
{
    const QString stepping =
        AppFolders::documents() + "/" + QDir(AppFolders::documents()).relativeFilePath(outsideFile);
    const QString newOutside = outside.path() + "/new.plist";
    // Covers a new file outside, an existing file outside and a relative path.
    EXPECT_FALSE(SandboxFile::WriteFileArray({1}, newOutside));
    EXPECT_FALSE(SandboxFile::WriteFileDictionary({{"k", 1}}, outsideFile));
    EXPECT_FALSE(SandboxFile::WriteFileArray({1}, "relative.plist"));
    EXPECT_FALSE(QFileInfo::exists(newOutside));
    EXPECT_FALSE(QFileInfo::exists("relative.plist"));

    // Tries the file directly, through parent steps and by way of its folder. One existence check
    // afterwards covers the three attempts.
    SandboxFile::DeleteFile(outsideFile);
    SandboxFile::DeleteFile(stepping);
    SandboxFile::DeleteFile(outside.path());
    EXPECT_TRUE(QFileInfo::exists(outsideFile));

    EXPECT_TRUE(SandboxFile::CreateList(outside.path(), "made").isNull());
    EXPECT_FALSE(QFileInfo::exists(outside.path() + "/made"));

    // The data folder itself is read but never removed.
    const QString kept = SandboxFile::GetPathForDocuments("kept.txt");
    writeFile(kept, "k");
    EXPECT_TRUE(SandboxFile::IsFileExists(SandboxFile::GetHomeDirectoryPath()));
    SandboxFile::DeleteFile(SandboxFile::GetHomeDirectoryPath());
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(SandboxRefusals, ADanglingLinkDoesNotLeadAWriteOut)
{
    // The target does not exist. QFileInfo::exists() answers false for such a link, so the path
    // looks free, yet opening it for writing would create the file outside.
    const QString target = outside.path() + "/planted.plist";
    const QString link = SandboxFile::GetDocumentPath() + "/saved.plist";
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(SandboxFile::WriteFileDictionary({{"k", 1}}, link));
    EXPECT_FALSE(SandboxFile::WriteFileArray({1}, link));
    EXPECT_TRUE(SandboxFile::GetPathForDocuments("saved.plist").isNull());
    EXPECT_FALSE(QFileInfo::exists(target));

    // A link that leads inside is still not written through.
    const QString inward = SandboxFile::GetDocumentPath() + "/inward.plist";
    ASSERT_TRUE(QFile::link(SandboxFile::GetCachePath() + "/real.plist", inward));
    EXPECT_FALSE(SandboxFile::WriteFileArray({1}, inward));
    EXPECT_FALSE(QFileInfo::exists(SandboxFile::GetCachePath() + "/real.plist"));
}

TEST_F(SandboxRefusals, ALinkedSubFolderIsNotWalkedOut)
{
    // Two kinds of linked folder: one leads to an existing folder outside, the other to a folder
    // that does not exist and could be created there by mistake.
    ASSERT_TRUE(QFile::link(outside.path(), SandboxFile::GetDocumentPath() + "/linked"));
    ASSERT_TRUE(QFile::link(outside.path() + "/missing", SandboxFile::GetCachePath() + "/gone"));

    EXPECT_TRUE(SandboxFile::GetDirectoryForDocuments("linked").isNull());
    EXPECT_TRUE(SandboxFile::GetDirectoryForDocuments("linked/deeper").isNull());
    EXPECT_TRUE(SandboxFile::GetDirectoryForCaches("gone").isNull());
    EXPECT_TRUE(SandboxFile::GetPathForDocuments("secret.txt", "linked").isNull());
    EXPECT_TRUE(SandboxFile::GetPathForDocuments("linked/secret.txt").isNull());
    EXPECT_TRUE(SandboxFile::GetPathForCaches("x.plist", "gone").isNull());
    EXPECT_FALSE(SandboxFile::GetDataForDocuments("secret.txt", "linked"));
    SandboxFile::deleteAllForDocumentsDir("linked");
    EXPECT_FALSE(SandboxFile::WriteFileArray({1}, SandboxFile::GetDocumentPath() + "/linked/new.plist"));

    EXPECT_TRUE(QFileInfo::exists(outsideFile));
    // The full listing must still be just secret.txt, so a deeper, missing or new.plist created
    // through one of the links would show up here.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"secret.txt"});
}

TEST_F(Sandbox, WrittenFilesAreTheUsersAlone)
{
    const QString path = SandboxFile::GetPathForDocuments("mine.plist");
    ASSERT_TRUE(SandboxFile::WriteFileArray({1}, path));
    // Qt reports the rights of the owner and of the current user as separate flags. The user flags
    // are masked out, and what remains must be exactly read and write for the owner, so a group or
    // other flag fails the test.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
