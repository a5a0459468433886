/*
 * Checks the helper functions in Utils, mostly as tables of inputs with their expected results.
 * The time helpers take "now" as an argument, so their results do not depend on the clock. Other
 * helpers work on shared state, namely user defaults, the documents folder, the screen registry
 * and the application object, and some tests set that state up and put it back. The file tests
 * write real files into a temporary folder, and the alert tests need a screen and a running event
 * loop.
 */
#include "../platform/ui/UiScreenTest.h"
#include "composition/AppDelegate.h"
#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/SandboxFile.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <thread>

namespace {

class UtilsTest : public CrmTest {};

// Text in any other form gives an invalid QDateTime, so the "now" column must keep exactly this
// pattern.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss"); }

TEST_F(UtilsTest, TimeTextsFollowTheCalendarDay)
{
    struct Case {
        const char* name;
        const char* time;
        const char* now;
        QString list;     // dateFromStringMessage
        QString dialog;   // dateFromStringMessageDialog
    };
    // The day name follows the calendar, not the hours passed. 06-08 23:30 seen at 06-10 00:10 is
    // only 24 h 40 min old, yet it is not yesterday, so the list drops just the year. 06-09 00:30
    // seen at 23:00 the next day is 46.5 hours old and still yesterday. From 48 hours on the list
    // shows the date alone, and text that is no time gives empty strings.
    const QList<Case> cases{
        {"five minutes ago", "2015-06-10 12:00:00", "2015-06-10 12:05:00", "12:00", "今天 12:00"},
        {"late yesterday seen after midnight", "2015-06-09 23:50:00", "2015-06-10 00:10:00", "昨天", "昨天 23:50"},
        {"two days back within 48 hours", "2015-06-08 23:30:00", "2015-06-10 00:10:00", "06-08 23:30:00",
         "2015-06-08 23:30:00"},
        {"yesterday just within 48 hours", "2015-06-09 00:30:00", "2015-06-10 23:00:00", "昨天", "昨天 00:30"},
        {"exactly 48 hours", "2015-06-08 12:00:00", "2015-06-10 12:00:00", "2015-06-08", "2015-06-08 12:00:00"},
        {"an hour in the future", "2015-06-10 13:00:00", "2015-06-10 12:00:00", "13:00", "今天 13:00"},
        {"not a time", "yesterday", "2015-06-10 12:00:00", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::dateFromStringMessage(QString::fromLatin1(c.time), at(c.now)), c.list);
        EXPECT_EQ(Utils::dateFromStringMessageDialog(QString::fromLatin1(c.time), at(c.now)), c.dialog);
    }
}

TEST_F(UtilsTest, RelativeAgesCountWholeUnits)
{
    const QDateTime now = at("2015-06-10 12:00:00");
    // Units are cut, never rounded: 3599 s is 59 whole minutes and 86399 s is 23 whole hours. At
    // 604800 s, exactly seven days, the age turns into the date, and a time in the future reads
    // the same as just now.
    const QList<std::pair<qint64, QString>> cases{
        {-3600, "刚刚"},      {0, "刚刚"},          {59, "刚刚"},         {60, "1分钟前"},
        {3599, "59分钟前"},   {3600, "1小时前"},    {86399, "23小时前"},  {86400, "1天前"},
        {604799, "6天前"},    {604800, "2015.06.03"},
    };
    for (const auto& [age, text] : cases)
        EXPECT_EQ(Utils::dateFromString(Utils::fixStringForDate(now.addSecs(-age)), now), text) << age;
    EXPECT_EQ(Utils::fixStringForDate(now), QStringLiteral("2015-06-10 12:00:00"));
}

TEST_F(UtilsTest, MessagePreviewsShowLinksAndNames)
{
    // A mention loses the id between its @ signs. A link becomes a label that brings its own
    // leading space and takes the place of the spaces around the address, so "看 … 好" ends up with
    // one space and not two. A closing bracket or a final dot is not part of the link and stays.
    const QList<std::pair<QString, QString>> cases{
        {"@1024@@Lin hi", "@Lin hi"},
        {"看 http://a.example.com/x 好", "看 网页链接好"},
        {"www.example.com", " 网页链接"},
        {"@1@@A 去 www.b.cn", "@A 去 网页链接"},
        {"(见 http://z.cn/p3)", "(见 网页链接)"},
        {"见 www.y.cn/p1.", "见 网页链接."},
        {"#话题# [蛋糕]", "#话题# [蛋糕]"},
        {"", ""},
    };
    for (const auto& [text, preview] : cases)
        EXPECT_EQ(Utils::processMessageContent(text), preview) << text.toStdString();
}

TEST_F(UtilsTest, PhoneAndMailChecksCoverTheWholeText)
{
    // The prefixes 86 and 086 are accepted before a 138 number, but 170 passes only without the
    // 86. One digit too few or too many, or a letter in front, fails, since the whole text must
    // match.
    const QList<std::pair<QString, bool>> phones{
        {"13812345678", true},   {"8613812345678", true}, {"08613812345678", true}, {"14412345678", false},
        {"14712345678", true},   {"15412345678", false},  {"18912345678", true},    {"17012345678", true},
        {"8617012345678", false}, {"1381234567", false},   {"138123456789", false},  {"a13812345678", false},
        {"12812345678", false},
    };
    for (const auto& [text, valid] : phones)
        EXPECT_EQ(Utils::isMobileNumber(text), valid) << text.toStdString();
    // The last part of the domain is bounded on both sides: "cn" and "com" pass, one letter or
    // five do not. A leading space is refused, not trimmed.
    const QList<std::pair<QString, bool>> mails{
        {"sales@example.com", true}, {"a.b+c_d%e-f@mail.example.cn", true}, {"a@b.c", false},
        {"a@b.comxx", false},        {"no-at.example.com", false},          {" sales@example.com", false},
    };
    for (const auto& [text, valid] : mails)
        EXPECT_EQ(Utils::isAvailableEmail(text), valid) << text.toStdString();
}

TEST_F(UtilsTest, TextHelpers)
{
    // Everything but the digits goes, including the plus sign and the brackets; text without a
    // digit gives an empty string.
    EXPECT_EQ(Utils::proccessPhone(QStringLiteral("+86 (010) 8888-9999")), QStringLiteral("860108888") + "9999");
    EXPECT_EQ(Utils::proccessPhone(QStringLiteral("无号码")), QString());
    // Spaces go everywhere, but line breaks go only at the two ends, so the break between b and c
    // stays.
    EXPECT_EQ(Utils::removeSpaceAndNewline(QStringLiteral(" \n a b\nc d \n")), QStringLiteral("ab\ncd"));
    EXPECT_EQ(Utils::resourceName(QStringLiteral("bg")), QStringLiteral("bg7"));
}

TEST_F(UtilsTest, JsonHelpers)
{
    EXPECT_EQ(Utils::toJson(R"({"a":[1,"x"]})"), (QVariantMap{{"a", QVariantList{1, "x"}}}));
    EXPECT_EQ(Utils::toJson("[true]"), QVariantList{true});
    // The top level must be an object or an array. A bare string is refused just like broken or
    // empty input, and all of them give an invalid QVariant.
    for (const QByteArray& bad : {QByteArray(), QByteArray("{"), QByteArray("nope"), QByteArray("\"text\"")})
        EXPECT_FALSE(Utils::toJson(bad).isValid()) << bad.toStdString();
    const QByteArray written = Utils::requestJson(QVariantMap{{"name", "林"}, {"n", 2}});
    EXPECT_TRUE(written.contains('\n'));   // indented
    EXPECT_EQ(Utils::toJson(written), (QVariantMap{{"name", "林"}, {"n", 2}}));
    // Values that cannot be the top level of a JSON document give a null byte array, not an empty
    // one.
    EXPECT_TRUE(Utils::requestJson(QStringLiteral("just text")).isNull());
    EXPECT_TRUE(Utils::requestJson(QVariant()).isNull());
}

TEST_F(UtilsTest, SizesFromFileNames)
{
    // The seconds are read from the part before "s_"; a name without it counts as 15.
    EXPECT_DOUBLE_EQ(Utils::stringToLength(QStringLiteral("voice/12s_abc.amr")), 12);
    EXPECT_DOUBLE_EQ(Utils::stringToLength(QStringLiteral("abc.amr")), 15);
    // 300 by 80 and 400 by 200 come back halved, while 50 by 40 is kept. A zero side, or a name
    // that does not follow the full pattern, falls back to 100 by 100.
    const QList<std::pair<QString, QSizeF>> cases{
        {"abc.jpg", {100, 100}},        {"p/50w_40h_a.jpg", {50, 40}},   {"p/300w_80h_a.jpg", {150, 40}},
        {"p/400w_200h_a.jpg", {200, 100}}, {"p/0w_40h_a.jpg", {100, 100}}, {"50w_40h", {100, 100}},
    };
    for (const auto& [name, size] : cases)
        EXPECT_EQ(Utils::stringToSize(name), size) << name.toStdString();
}

TEST_F(UtilsTest, FirstUseIsAnsweredOncePerKeyUntilAllAreUsed)
{
    EXPECT_TRUE(Utils::isFirstUse(QStringLiteral("FisrtUseFace")));
    // The first question stores "NO" under the key itself, so asking changes the state and the
    // order of these calls matters.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("FisrtUseFace")), QStringLiteral("NO"));
    EXPECT_TRUE(Utils::isFirstUse(QStringLiteral("FisrtUseLogin")));
    EXPECT_TRUE(Utils::isFirstUse(QStringLiteral("FisrtUseGuide")));
    EXPECT_FALSE(Utils::isFirstUse(QStringLiteral("FisrtUseFace")));
}

TEST_F(UtilsTest, PropertyListsNeedTheirResource)
{
    EXPECT_FALSE(Utils::getDataFromPlist(QStringLiteral("nothing")).has_value());
    // With no resource of that name, creating the list and adding to it leave nothing behind, as
    // the second read shows.
    Utils::creatPlist(QStringLiteral("nothing"));
    Utils::addDataToPlist(QStringLiteral("nothing"), {QVariantMap{{"class_name", "A"}, {"class_id", "1"}}});
    EXPECT_FALSE(Utils::getDataFromPlist(QStringLiteral("nothing")).has_value());

    // A copy in the documents folder is read back as a dictionary; a list is not one.
    ASSERT_TRUE(SandboxFile::WriteFileDictionary(QVariantMap{{"A", "1"}},
                                                 SandboxFile::GetPathForDocuments(QStringLiteral("classes.plist"))));
    EXPECT_EQ(Utils::getDataFromPlist(QStringLiteral("classes")), (QVariantMap{{"A", "1"}}));
    ASSERT_TRUE(SandboxFile::WriteFileArray({1}, SandboxFile::GetPathForDocuments(QStringLiteral("list.plist"))));
    EXPECT_FALSE(Utils::getDataFromPlist(QStringLiteral("list")).has_value());
    EXPECT_FALSE(Utils::getDataFromPlist(QStringLiteral("../classes")).has_value());
}

TEST_F(UtilsTest, ScreensComeFromTheRegistry)
{
    ResourceRegistry::shared().registerStoryboardScreen(QStringLiteral("Main"), QStringLiteral("UtilsProbe"),
                                                        [] { return new UIViewController; });
    std::unique_ptr<UIViewController> screen(Utils::nextViewController(QStringLiteral("UtilsProbe")));
    EXPECT_NE(screen, nullptr);
    // A screen is found by its name together with its storyboard, so the same name under another
    // storyboard gives null.
    EXPECT_EQ(Utils::nextViewController(QStringLiteral("UtilsProbe"), QStringLiteral("IOS8")), nullptr);
    EXPECT_EQ(Utils::nextViewController(QStringLiteral("NoSuchScreen")), nullptr);
    // The registry is shared and outlives the test, so the probe screen has to be taken out again.
    ResourceRegistry::shared().unregister(QStringLiteral("UtilsProbe"));
}

class UtilsFilesTest : public UtilsTest {
protected:
    void SetUp() override
    {
        UtilsTest::SetUp();
        // The application object is shared, so recording is switched on for each file test and off
        // again in TearDown().
        UIApplication::sharedApplication().setRecordsOpenedURLs(true);
    }
    void TearDown() override { UIApplication::sharedApplication().setRecordsOpenedURLs(false); }

    QString write(const QString& name, const QByteArray& bytes, bool executable = false)
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        // ASSERT cannot be used here because the function returns a value; EXPECT records the
        // failure and goes on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    }

    // The fixture is built anew for each test and the folder is deleted with it, so files never
    // meet those of another test.
    QTemporaryDir folder_;
};

TEST_F(UtilsFilesTest, OnlyDocumentsPicturesAudioAndVideoOpen)
{
    struct Case {
        const char* name;
        bool executable;
        QByteArray bytes;
        bool opens;
    };
    // The extension is compared without regard to case and must be a known one, but it is not
    // enough. A .pdf starting with #! and a .png starting with the ELF mark are refused for their
    // content, and fake.pdf for its executable flag. The literal "\x7f" "ELF" is split because E
    // is a hex digit and would be read as part of the escape.
    const QList<Case> cases{
        {"report.PDF", false, "%PDF-1.4", true},
        {"photo.jpg", false, "\xff\xd8\xff", true},
        {"clip.Mp4", false, "....ftyp", true},
        {"notes.docx", false, "PK", true},
        {"run.sh", false, "echo hi", false},
        {"app.desktop", false, "[Desktop Entry]", false},
        {"tool", false, "\x7f" "ELF", false},
        {"setup.exe", false, "MZ", false},
        {"page.html", false, "<script>", false},
        {"data.unknown", false, "x", false},
        {"fake.pdf", true, "%PDF", false},          // executable whatever its name
        {"script.pdf", false, "#!/bin/sh\n", false},
        {"binary.png", false, "\x7f" "ELF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.bytes, c.executable);
        EXPECT_EQ(Utils::openFilePath(path, {}, nullptr), c.opens);
    }
    EXPECT_FALSE(Utils::openFilePath(folder_.filePath(QStringLiteral("missing.pdf"))));
    EXPECT_FALSE(Utils::openFilePath(folder_.path()));
}

TEST_F(UtilsFilesTest, ALinkIsJudgedByItsTarget)
{
    // The script has no executable flag and no #! line, so only the target's own name can lead to
    // the refusal.
    const QString script = write(QStringLiteral("run.sh"), "echo hi");
    const QString link = folder_.filePath(QStringLiteral("looks.pdf"));
    ASSERT_TRUE(QFile::link(script, link));
    EXPECT_FALSE(Utils::openFilePath(link));
}

class UtilsAlertTest : public UiScreenTest {};

TEST_F(UtilsAlertTest, AlertsHaveOneButtonAndShowOnTheMainThread)
{
    Utils::showAlart(QStringLiteral("提示"), QStringLiteral("已切换"));
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver().alertMessage(), QStringLiteral("已切换"));
    EXPECT_EQ(driver().alertButtons(), QStringList{QStringLiteral("确定")});
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));

    std::atomic<bool> done{false};
    // -1 cannot be a real count, so it would show that the worker never stored one.
    std::atomic<int> shown{-1};
    std::thread worker([&] {
        Utils::showAlart(QStringLiteral("后台"), QString());
        // The count is read right after the call returns, so the alert must already be up by then.
        // The first alert was answered above, which leaves exactly one.
        shown = int(UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert).size());
        done = true;
    });
    // The main thread has to keep handling events while the worker waits for its alert; joining
    // first would block the thread that shows it.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(shown.load(), 1);
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("后台"));
    ASSERT_TRUE(driver().answerAlert(0));
}

TEST_F(UtilsAlertTest, ErrorBoxShowsTheMessageAndGoesAway)
{
    Utils::showError(rootView(), QStringLiteral("失败"));
    EXPECT_NE(driver().findByText(QStringLiteral("失败")), nullptr);
    // The box is not dismissed by the test, so the events are pumped until the text can no longer
    // be found.
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return driver().findByText(QStringLiteral("失败")) == nullptr; }));
}

} // namespace
