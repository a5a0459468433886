// Inviting colleagues: the address-book reading, the hub with its search,
// the phone-contacts list, the invitation card and the QR scanner, in the
// whole client signed in against the fake back end.
#include "../im/centre/QrPictures.h"
#include "ProfileAppTest.h"

#include "crm/ZQWebViewController.h"
#include "device/ABAddressBook.h"
#include "device/ALAssetsLibrary.h"
#include "device/CameraDevice.h"
#include "device/CaptureSession.h"
#include "device/CompanyQrDecoder.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "profile/ZQInviteAddressBookTableViewCell.h"
#include "profile/ZQInviteAddressBookViewController.h"
#include "profile/ZQInviteColleagueTableViewCell.h"
#include "profile/ZQInviteColleagueViewController.h"
#include "profile/ZQInviteHandleContact.h"
#include "profile/ZQInviteMyCodeViewController.h"
#include "profile/ZQInviteScanningViewController.h"
#include "profile/ZQShareFacadeMgt.h"
#include "records/CRMUser.h"
#include "sdk/WeChatApi.h"
#include "server/TarnUserManager.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImagePickerController.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISearchDisplayController.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Builds an entry in memory only; storing it takes addRecord and save on an ABAddressBook. Each
// number gets the mobile label, and an empty list gives a person without phones, which the reading
// test needs as a case of its own.
ABPerson person(const QString& last, const QString& first, const QStringList& numbers)
{
    ABPerson p;
    p.lastName = last;
    p.firstName = first;
    for (const QString& number : numbers)
        p.phones.append({QString::fromLatin1(ABLabel::kPhoneMobile), number});
    return p;
}

// Flattens the records to "name/phone", so one list comparison checks names, numbers, count and
// order together. A record without a number ends in the bare slash, as in "9号/".
QStringList names(const ZQInviteContactList& records)
{
    QStringList out;
    for (const auto& r : records)
        out.append(r->name + u'/' + r->phone);
    return out;
}

// Makes a record without going through the address book, so grouping and search can be tested on
// exact values. It comes back as a shared pointer, so a change the tested code makes to the record
// shows in the test's own list as well.
ZQInviteContactPersonPtr record(const QString& name, const QString& phone = QString())
{
    auto r = std::make_shared<ZQInviteContactPerson>();
    r->name = name;
    r->phone = phone;
    return r;
}

// --- Reading, grouping, search -------------------------------------------------------------

TEST(InviteContactReading, NumbersAreCleanedToTheirAsciiDigits)
{
    // Plus sign, brackets, hyphens, spaces and letters are dropped, while the country digits 86
    // stay. Full-width digits are not ASCII, so the third text keeps just its "12". A text without
    // digits gives an empty string, which QString compares as equal to the null one expected here.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("+86 (138) 0013-8000"), QStringLiteral("8613800138000")},
        {QStringLiteral("010-6288 0502"), QStringLiteral("01062880502")},
        {QStringLiteral("１３８ 12"), QStringLiteral("12")},
        {QStringLiteral("ext. none"), QString()},
    };
    for (const auto& [raw, digits] : cases)
        EXPECT_EQ(ZQInviteHandleContact::resetPhoneNember(raw), digits) << raw.toStdString();
}

TEST(InviteContactReading, EachNumberOfANamedPersonIsARecord)
{
    // This entry has a number but neither a last nor a first name. Its absence from the result
    // shows that the organisation field does not stand in for a person's name.
    ABPerson organisation;
    organisation.organization = QStringLiteral("星河科技");
    organisation.phones.append({QStringLiteral("work"), QStringLiteral("01088888888")});
    // Six entries become four records. The first gives one, Zoé gives one for each of two numbers,
    // and "9号" gives one with an empty phone because "---" holds no digits. 王五 has no numbers, the
    // organisation has no name, and the entry named Tootle is left out although it has both.
    const QList<ABPerson> book{
        person(QStringLiteral("张"), QStringLiteral("三"), {QStringLiteral("+86 (138) 0013-8000")}),
        person(QString(), QStringLiteral("Zoé"), {QStringLiteral("010 1234"), QStringLiteral("139 0000 1111")}),
        person(QStringLiteral("王"), QStringLiteral("五"), {}),
        organisation,
        person(QString(), QStringLiteral("Tootle"), {QStringLiteral("4008001234")}),
        person(QStringLiteral("9号"), QString(), {QStringLiteral("---")}),
    };
    // The capture is shared by the process, so it is emptied just before the reading. Otherwise
    // lines from earlier code could decide the two checks on the log below.
    DebugLog::clearCaptured();
    const ZQInviteContactList records = ZQInviteHandleContact::handleContacts(book);
    EXPECT_EQ(names(records), (QStringList{QStringLiteral("张三/8613800138000"), QStringLiteral("Zoé/0101234"),
                                           QStringLiteral("Zoé/13900001111"), QStringLiteral("9号/")}));
    // Reading leaves the state at NotInvited; the joined state comes later from the back end's
    // answer to the hub.
    for (const auto& r : records)
        EXPECT_EQ(r->state, ZQInviteContactPerson::NotInvited);
    const QString lines = DebugLog::capturedLines().join(u'\n');
    // Contact data must stay out of the log: neither the cleaned number nor the name may appear in
    // what the reading writes.
    EXPECT_FALSE(lines.contains(QStringLiteral("8613800138000")));
    EXPECT_FALSE(lines.contains(QStringLiteral("张三")));
}

TEST(InviteContactReading, RecordsAreFiledByInitialAndTheHashKeyComesFirst)
{
    // The names cover the ways to an initial. A Chinese name goes by its romanised reading, so 张三
    // files under Z beside the lower-case "zoe". A digit, a symbol, an empty name and a Greek
    // letter go under "#".
    const ZQInviteContactList records{record(QStringLiteral("张三")), record(QStringLiteral("zoe")),
                                      record(QStringLiteral("9号")), record(QStringLiteral("@x")),
                                      record(QStringLiteral("Bob")), record(QString()),
                                      record(QStringLiteral("Ωmega"))};
    const ZQInviteContactSections sections = ZQInviteHandleContact::getContactBySorted(records);
    // Seven records give just three keys, because a letter without records gets no section. The
    // key list also sets the section order on screen, so "#" must come first here.
    EXPECT_EQ(ZQInviteHandleContact::sortedFirstCharacter(sections),
              (QStringList{QStringLiteral("#"), QStringLiteral("B"), QStringLiteral("Z")}));
    // Inside a section the records keep their source order; they are not sorted by name.
    EXPECT_EQ(names(sections.value(QStringLiteral("Z"))), (QStringList{QStringLiteral("张三/"), QStringLiteral("zoe/")}));
    EXPECT_EQ(names(sections.value(QStringLiteral("#"))),
              (QStringList{QStringLiteral("9号/"), QStringLiteral("@x/"), QStringLiteral("#/"), QStringLiteral("Ωmega/")}));
    // Grouping writes to the shared record itself. Element 5 went in with an empty name and reads
    // "#" afterwards in the caller's own list, so code that still needs to tell an empty name must
    // look before grouping.
    EXPECT_EQ(records.at(5)->name, QStringLiteral("#")) << "an empty name becomes #";
}

TEST(InviteContactReading, TheSearchMatchesNameOrNumberOnceInSourceOrder)
{
    // The third record holds "138" in both its name and its number, which checks that a double
    // match is still listed once.
    const ZQInviteContactList records{record(QStringLiteral("Zoé"), QStringLiteral("13800001111")),
                                      record(QStringLiteral("张三"), QStringLiteral("8613800138000")),
                                      record(QStringLiteral("zoe138"), QStringLiteral("13811112222")),
                                      record(QStringLiteral("李四"), QStringLiteral("13900000000"))};
    struct Case {
        QString text;
        QStringList found;
    };
    // "ZOE" finds "Zoé" and "zoe138", so neither case nor the accent counts. "zhang" finds
    // nothing: the romanised reading serves the grouping but not the search. An empty text gives
    // an empty result instead of the whole list.
    const QList<Case> cases{
        {QStringLiteral("138"), {QStringLiteral("Zoé/13800001111"), QStringLiteral("张三/8613800138000"),
                                 QStringLiteral("zoe138/13811112222")}},
        {QStringLiteral("ZOE"), {QStringLiteral("Zoé/13800001111"), QStringLiteral("zoe138/13811112222")}},
        {QStringLiteral("zhang"), {}},
        {QStringLiteral("李"), {QStringLiteral("李四/13900000000")}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(ZQInviteHandleContact::filterContentForSearchText(c.text, records)), c.found)
            << c.text.toStdString();
}

// --- The screens ---------------------------------------------------------------------------

class InviteColleagues : public ProfileAppTest {
protected:
    // Contacts, joined numbers and the picture folders are set up before signing in, so the client
    // finds them from its first request on. The four people hold five numbers, which is the record
    // count the later tests expect.
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        ABAddressBook book;
        book.addRecord(person(QStringLiteral("张"), QStringLiteral("三"), {QStringLiteral("+86 (138) 0013-8000")}));
        // Two numbers on one person make two records with separate states. The second cleans to
        // "0101380", which contains "138" and so turns up in the searches for that text.
        book.addRecord(person(QString(), QStringLiteral("Zoé"), {QStringLiteral("13912345678"), QStringLiteral("010-1380")}));
        book.addRecord(person(QStringLiteral("王"), QStringLiteral("芳"), {QStringLiteral("13800138000")}));
        book.addRecord(person(QStringLiteral("9号"), QString(), {QStringLiteral("13700001111")}));
        ASSERT_TRUE(book.save());
        // The joined numbers are written as the client sends them after cleaning. The first
        // belongs to 张三. The number of 王芳 is the same without the leading 86, and the tests rely
        // on it staying a different number.
        invite.setJoined({QStringLiteral("8613800138000"), QStringLiteral("13912345678")});
        // Camera and album are pointed at temporary folders, so a test decides what the camera
        // sees and can count the pictures saved.
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), camera.path());
        AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), album.path());
        signInProfile();
        // The share facade is a single shared instance, so what an earlier test left in it is
        // cleared before this one starts.
        ZQShareFacadeMgt::shareInstance().resetForTesting();
    }
    // The access answer and the overrides belong to the process, not to the fixture. The access
    // answer and both status settings are set inside single tests, and they are cleared here so
    // that a test stopped early by a failed assertion does not pass them on to the next.
    void TearDown() override
    {
        ABAddressBook::setAccessGranted(std::nullopt);
        AppConfig::shared().clearOverride(QString::fromLatin1(CameraDevice::kStatusSetting));
        AppConfig::shared().clearOverride(QString::fromLatin1(ALAssetsLibrary::kStatusSetting));
        AppConfig::shared().clearOverride(QString::fromLatin1(CameraDevice::kFolderSetting));
        AppConfig::shared().clearOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting));
        ProfileAppTest::TearDown();
    }
    // Counts the requests since the back end began recording, across every hub opened in the test,
    // so a test compares it with an earlier value or with zero.
    int contactStateCount() const { return int(backend.requestsTo(QString::fromLatin1(CrmInviteModel::kContactStatePath)).size()); }
    // The hub pushed on the "me" tab, its registration link and joined states answered.
    ZQInviteColleagueViewController* openHub(bool waitForReplies = true)
    {
        // A null result means that the tab or the hub did not come up. Callers assert on it before
        // using the pointer.
        if (!openMeTab())
            return nullptr;
        auto* hub = new ZQInviteColleagueViewController;
        meNavigation()->pushViewController(hub, false);
        if (!meTopIs<ZQInviteColleagueViewController>())
            return nullptr;
        // Waiting needs both a link and a recorded contact request. A recorded request is not yet
        // an applied reply, hence the extra pump. When an earlier hub has already sent one, the
        // second condition holds at once. Tests that refuse access or fail the link pass false,
        // since then the wait could not be met.
        if (waitForReplies) {
            pumpUntil([&] { return !hub->registerURL().isEmpty() && contactStateCount() > 0; });
            pump(200);
        }
        return hub;
    }
    // The tap comes first because editing is what makes the search display active; the typed text
    // then brings up the results. The last pump lets the results table settle before its rows are
    // read.
    void search(UISearchBar* bar, const QString& text)
    {
        driver.tap(bar->searchField());
        driver.type(bar->searchField(), text);
        pump(100);
    }
    // Gives null when the row has no cell of this class. After an invitation the tests ask for the
    // cell again instead of keeping the earlier pointer, so they read what the table shows now.
    static ZQInviteAddressBookTableViewCell* resultCell(UISearchDisplayController* display, int row)
    {
        return qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(display->searchResultsTableView(), row));
    }
    // Writes over the same file each time, so a later call changes what an already open scanner
    // sees. A failed save ends just this helper, not the test that called it, because the
    // assertion returns from the function it stands in.
    void cameraShows(const QImage& shot)
    {
        ASSERT_TRUE(shot.save(QDir(camera.path()).filePath(QStringLiteral("shot.png"))));
    }
    // Without the shot the device counts as having no camera. The result of the removal is
    // ignored, so this may be called when no picture was ever placed.
    void noCamera() { QFile::remove(QDir(camera.path()).filePath(QStringLiteral("shot.png"))); }
    // Earlier toasts are dismissed first, so the text returned belongs to the action. If none
    // appears within the limit the result is empty, and the caller's comparison fails instead of
    // hanging.
    QString toastAfter(const std::function<void()>& action)
    {
        driver.dismissToasts();
        pump(20);
        action();
        pumpUntil([&] { return !driver.toastText().isEmpty(); }, 2000);
        return driver.toastText();
    }

    // Each test gets a new fixture and so new folders, which Qt removes when the fixture is
    // destroyed. Shots and saved pictures therefore do not leak between tests.
    QTemporaryDir camera;
    QTemporaryDir album;
};

TEST_F(InviteColleagues, TheHubNamesTheCompanyListsFourWaysAndAsksForEveryNumber)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->title(), QStringLiteral("邀请同事"));
    UITableView* table = hub->tableView();
    ASSERT_EQ(table->numberOfSections(), 4);
    // Each entry holds the image name, the title and the description of one row. Every way has a
    // section to itself, so the other tests reach it as row 0 of sections 0 to 3.
    const QList<QStringList> rows{{QStringLiteral("我的邀请名片_01"), QStringLiteral("我的邀请名片"), QStringLiteral("扫一扫，加入我的企业")},
                                  {QStringLiteral("手机联系人_01"), QStringLiteral("手机联系人"), QStringLiteral("邀请通讯录中的同事")},
                                  {QStringLiteral("微信邀请_01"), QStringLiteral("微信邀请"), QStringLiteral("邀请微信中的同事")},
                                  {QStringLiteral("扫一扫_02"), QStringLiteral("扫一扫"), QStringLiteral("扫描二维码添加同事")}};
    for (int section = 0; section < 4; ++section) {
        // The cell helper takes the row before the section, while IndexPath below takes the
        // section first. Swapping them would read row 1 to 3 of the first section.
        auto* row = qobject_cast<ZQInviteColleagueTableViewCell*>(cell(table, 0, section));
        ASSERT_NE(row, nullptr) << section;
        EXPECT_EQ(row->img()->image().name(), rows[section][0]);
        EXPECT_EQ(row->titleLable()->text(), rows[section][1]);
        EXPECT_EQ(row->contentLable()->text(), rows[section][2]);
        EXPECT_EQ(hub->heightForRowAtIndexPath(table, IndexPath(section, 0)), 60);
        EXPECT_EQ(hub->heightForHeaderInSection(table, section), section == 0 ? 60 : 20);
    }
    // The expected company name is read from the login data, so the check follows whatever account
    // the fixture signs in.
    const auto login = TarnUserManager::shareUserManager().getLoginData();
    ASSERT_TRUE(login);
    EXPECT_TRUE(driver.findByText(QStringLiteral("当前企业:%1").arg(login->qzname())));
    EXPECT_EQ(hub->searchBar()->placeholder(), QStringLiteral("搜索手机号"));
    EXPECT_EQ(hub->searchBar()->frame().height(), 45);
    // Every number in book order, the country digits kept.
    const auto requests = backend.requestsTo(QString::fromLatin1(CrmInviteModel::kContactStatePath));
    // One request carries all the numbers together, so opening the hub must not send one per
    // contact.
    ASSERT_EQ(requests.size(), 1);
    // The body is a form whose param value is JSON text, so the percent escapes are undone before
    // comparing. The comparison is on text, which fixes the layout of the JSON as well as the
    // order of the numbers.
    const QString param = QUrlQuery(QString::fromUtf8(requests.first().body)).queryItemValue(QStringLiteral("param"), QUrl::FullyDecoded);
    EXPECT_EQ(param, QStringLiteral(R"({"contacts":["8613800138000","13912345678","0101380","13800138000","13700001111"]})"));
    driver.screenshot(QStringLiteral("invite-colleagues-hub.png"));
}

TEST_F(InviteColleagues, JoinedNumbersShowInTheResultsOnlyWhenTheTextIsTheSame)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    search(hub->searchBar(), QStringLiteral("138"));
    UISearchDisplayController* display = hub->mySearchDisplayController();
    ASSERT_TRUE(display->isActive());
    // The hits are "8613800138000", "0101380" and "13800138000", in book order. Zoé's first
    // number, 13912345678, does not contain "138", although it is one of the joined ones.
    ASSERT_EQ(hub->searchArray().size(), 3);
    const QStringList expected{QStringLiteral("已加入"), QStringLiteral("邀请"), QStringLiteral("邀请")};
    for (int row = 0; row < 3; ++row) {
        ZQInviteAddressBookTableViewCell* result = resultCell(display, row);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->inviteButton()->currentTitle(), expected[row]) << row;
        EXPECT_EQ(hub->heightForRowAtIndexPath(display->searchResultsTableView(), IndexPath(0, row)), 60);
    }
    // "13800138000" of 王芳 does not match the joined "8613800138000".
    EXPECT_EQ(resultCell(display, 2)->fullNameLable()->text(), QStringLiteral("王芳"));
    // A joined person cannot be invited again: the button takes no touches and is drawn grey.
    EXPECT_FALSE(resultCell(display, 0)->inviteButton()->isUserInteractionEnabled());
    EXPECT_EQ(resultCell(display, 0)->inviteButton()->backgroundColor(), QColor(232, 232, 232));
    driver.screenshot(QStringLiteral("invite-colleagues-results.png"));

    search(hub->searchBar(), QStringLiteral("nobody"));
    EXPECT_TRUE(hub->searchArray().isEmpty());
    // With no hits the hub shows a background view of its own. The platform's caption is reduced
    // to blanks so that the two do not appear together, and trimming lets the check accept any
    // number of them.
    EXPECT_NE(display->searchResultsTableView()->backgroundView(), nullptr);
    EXPECT_EQ(display->noResultsLabel()->text().trimmed(), QString());
}

// The platform's search display as the hub uses it: editing makes it
// active, text lays the results over the list, "取消" ends the search.
TEST_F(InviteColleagues, TheSearchDisplayLaysItsResultsOverTheListWhileSearching)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    UISearchDisplayController* display = hub->mySearchDisplayController();
    UITableView* results = display->searchResultsTableView();
    EXPECT_FALSE(display->isActive());
    ASSERT_TRUE(driver.tap(hub->searchBar()->searchField()));
    pump(100);
    EXPECT_TRUE(display->isActive());
    EXPECT_TRUE(hub->searchBar()->showsCancelButton());
    EXPECT_TRUE(results->isHidden()) << "no text, no results yet";
    search(hub->searchBar(), QStringLiteral("Zo"));
    EXPECT_FALSE(results->isHidden());
    // The results are a child of the hub's view and begin at the lower edge of the bar, so the
    // field and its cancel button stay within reach during a search.
    EXPECT_EQ(results->superview(), hub->view());
    EXPECT_EQ(results->frame().top(), hub->searchBar()->frame().bottom());
    EXPECT_TRUE(display->noResultsLabel()->isHidden());
    EXPECT_EQ(results->numberOfSections(), 1);
    // The hub answers for both tables and tells them apart by the pointer passed in. The same
    // method gives 60 or 20 for the list but 0 here, so a new table-dependent value has to make
    // that distinction too.
    EXPECT_EQ(hub->heightForHeaderInSection(results, 0), 0);
    ASSERT_TRUE(driver.tap(hub->searchBar()->cancelButton()));
    pump(100);
    EXPECT_FALSE(display->isActive());
    EXPECT_TRUE(results->isHidden());
    EXPECT_EQ(hub->searchBar()->text(), QString());
    UITableView* results2 = display->searchResultsTableView();
    EXPECT_EQ(results2, results) << "built once";
}

// Tests the display alone, without the signed-in client. The hub builds on the behaviour shown
// here: a caption that a screen has replaced is kept through later searches.
TEST(InviteSearchDisplay, AnEmptyResultsTableShowsItsCaptionUntilAScreenChangesIt)
{
    UIViewController screen;
    auto* bar = new UISearchBar(QRectF(0, 0, 320, 45));
    screen.view()->addSubview(bar);
    UISearchDisplayController display(bar, &screen);
    // The plain data source has no rows to offer, which is what brings up the caption.
    UITableViewDataSource none;
    display.setSearchResultsDataSource(&none);
    display.setActive(true);
    bar->setText(QStringLiteral("x"));
    // The change is reported by hand through the delegate interface, as a bar does while the user
    // types, so the test does not depend on setText reporting it.
    static_cast<UISearchBarDelegate&>(display).textDidChange(bar, QStringLiteral("x"));
    EXPECT_FALSE(display.noResultsLabel()->isHidden());
    EXPECT_EQ(display.noResultsLabel()->text(), QStringLiteral("无结果"));
    EXPECT_EQ(display.noResultsLabel()->superview(), display.searchResultsTableView());
    // A screen hides the caption by setting blanks. The next text change must leave them alone; if
    // each search wrote the caption anew, it would reappear over the hub's own background view.
    display.noResultsLabel()->setText(QString(9, u' '));
    static_cast<UISearchBarDelegate&>(display).textDidChange(bar, QStringLiteral("xy"));
    EXPECT_EQ(display.noResultsLabel()->text(), QString(9, u' '));
    // The data source is declared after the display and is therefore destroyed before it.
    // Detaching it here keeps the display from holding a pointer to a dead object during its own
    // destruction.
    display.setSearchResultsDataSource(nullptr);
}

TEST_F(InviteColleagues, EachOpeningReadsTheBookAgainAndAReplyWithoutJoinedChangesNothing)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // The first hub is closed before the book changes, so the new contact can reach the second hub
    // only through a fresh reading.
    meNavigation()->popViewController(false);
    pump(300);
    // A new book object starts from the saved contacts, so this adds to them. The five records
    // from the set-up and this one make the six expected below.
    ABAddressBook book;
    book.addRecord(person(QStringLiteral("李"), QStringLiteral("雷"), {QStringLiteral("13600001234")}));
    ASSERT_TRUE(book.save());
    // The reply must be in place before the hub opens, since opening sends the request. It
    // succeeds but lists its number under another key, so it must not mark anyone as joined, even
    // though that number was joined for the first hub.
    backend.onPost(QString::fromLatin1(CrmInviteModel::kContactStatePath),
                   FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("other"), QJsonArray{QStringLiteral("13912345678")}}}));
    hub = openHub();
    ASSERT_NE(hub, nullptr);
    // The array is optional and has no value until the address book has answered, so it is checked
    // before it is dereferenced.
    ASSERT_TRUE(hub->sourceArray.has_value());
    EXPECT_EQ(hub->sourceArray->size(), 6);
    for (const auto& record : *hub->sourceArray)
        EXPECT_EQ(record->state, ZQInviteContactPerson::NotInvited) << record->phone.toStdString();
}

TEST_F(InviteColleagues, AResultsInvitationSendsOnceAndTheListShowsItInvited)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    search(hub->searchBar(), QStringLiteral("王芳"));
    UISearchDisplayController* display = hub->mySearchDisplayController();
    ASSERT_EQ(hub->searchArray().size(), 1);
    // Two taps before the reply: the second finds the record inert.
    UIButton* button = resultCell(display, 0)->inviteButton();
    // The events go straight to the button, one after the other, with no pumping between them in
    // which the reply could arrive. The record itself has to block the second one.
    button->sendActionsForControlEvents(UIControl::TouchUpInside);
    button->sendActionsForControlEvents(UIControl::TouchUpInside);
    ASSERT_TRUE(pumpUntil([&] { return invite.invited().size() == 1; }));
    // A second request would need time to arrive. Without this pause the check for a single
    // invitation could pass before the duplicate was recorded.
    pump(600);
    EXPECT_EQ(invite.invited(), QStringList{QStringLiteral("13800138000")});
    ASSERT_TRUE(pumpUntil([&] { return resultCell(display, 0)->inviteButton()->currentTitle() == QStringLiteral("已邀请"); }));

    // The search is ended first, so the phone-contacts row is chosen from the hub's plain list and
    // not from under the results.
    display->setActive(false);
    pump(100);
    hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(1, 0));
    auto* list = meTopIs<ZQInviteAddressBookViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !list->sectionTitleArray().isEmpty(); }));
    // 王芳 is filed under W by the reading of the name. The section is looked up by its key, so this
    // test does not depend on which other sections exist.
    const int wang = int(list->sectionTitleArray().indexOf(QStringLiteral("W")));
    ASSERT_GE(wang, 0);
    auto* row = qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(list->tableView(), 0, wang));
    ASSERT_NE(row, nullptr);
    // This is a newly opened screen with its own cells, so the title shows that the invited state
    // outlives the results cell in which it was set.
    EXPECT_EQ(row->inviteButton()->currentTitle(), QStringLiteral("已邀请"));
}

TEST_F(InviteColleagues, ThePhoneContactsListShowsSectionsAndInvitesFromListAndResults)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(1, 0));
    auto* list = meTopIs<ZQInviteAddressBookViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !list->sectionTitleArray().isEmpty(); }));
    EXPECT_EQ(list->title(), QStringLiteral("手机通讯录"));
    // "9号" goes under "#", 王芳 under W, and 张三 and Zoé under Z. The checks below use these
    // positions: section 0 for "9号" and section 2 for the joined contacts.
    EXPECT_EQ(list->sectionTitleArray(), (QStringList{QStringLiteral("#"), QStringLiteral("W"), QStringLiteral("Z")}));
    UITableView* table = list->tableView();
    EXPECT_EQ(table->sectionIndexColor(), QColor(28, 191, 155));
    EXPECT_EQ(list->searchBar()->placeholder(), QStringLiteral("搜索"));
    EXPECT_EQ(list->heightForRowAtIndexPath(table, IndexPath(0, 0)), 50);
    EXPECT_EQ(list->titleForHeaderInSection(table, 2), QStringLiteral("Z"));
    // 张三 joined; Zoé's first number joined, the second not.
    EXPECT_EQ(rowTexts(table, 2).size(), 3);
    // Section Z has three rows for two people, because Zoé takes one row per number; row 0 is 张三.
    auto* zhang = qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(table, 0, 2));
    ASSERT_NE(zhang, nullptr);
    EXPECT_EQ(zhang->inviteButton()->currentTitle(), QStringLiteral("已加入"));
    // Despite its name this label shows the leading character of the whole name. The entry was
    // made with 张 as last name and 三 as first name.
    EXPECT_EQ(zhang->firstNameLable()->text(), QStringLiteral("张"));
    driver.screenshot(QStringLiteral("invite-phone-contacts.png"));

    int calls = 0;
    // The callback gets the complete list of five and not just the changed record. It must run
    // once per successful invitation: still 0 after the failure, 1 after the list, 2 after the
    // results. It captures a local by reference, so it may be called only while this test body
    // runs.
    list->returnContactList([&](const ZQInviteContactList& records) {
        ++calls;
        EXPECT_EQ(records.size(), 5);
    });
    // A failure keeps "邀请".
    invite.failNext(QString::fromLatin1(CrmInviteModel::kInvitePath));
    // Row 0 of section 0 is "9号", the record not yet invited whose number 13700001111 is checked
    // further down.
    auto* nine = qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(table, 0, 0));
    ASSERT_TRUE(driver.tap(nine->inviteButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    driver.answerAlert(0);
    // The alert has to be gone before the next tap, or that tap could be lost beneath it.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
    pump(400);
    EXPECT_EQ(qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(table, 0, 0))->inviteButton()->currentTitle(),
              QStringLiteral("邀请"));
    EXPECT_EQ(calls, 0);
    // The failure was ordered for one request, so the same row can be tried again and now
    // succeeds.
    ASSERT_TRUE(driver.tap(qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(table, 0, 0))->inviteButton()));
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_EQ(invite.invited().last(), QStringLiteral("13700001111"));
    EXPECT_EQ(qobject_cast<ZQInviteAddressBookTableViewCell*>(cell(table, 0, 0))->inviteButton()->currentTitle(),
              QStringLiteral("已邀请"));

    // From the results: the record is found by the results' row.
    search(list->searchBar(), QStringLiteral("010"));
    // Of the five numbers just "0101380" contains "010", so the result has a single row.
    ASSERT_EQ(list->searchArray().size(), 1);
    UISearchDisplayController* display = list->mySearchDisplayController();
    // Row 0 of the results is Zoé's second number, while row 0 of the list is "9号". Looking the
    // row up in the wrong array would invite 13700001111 again, which the check on the last
    // invited number would show.
    ASSERT_TRUE(driver.tap(resultCell(display, 0)->inviteButton()));
    ASSERT_TRUE(pumpUntil([&] { return calls == 2; }));
    EXPECT_EQ(invite.invited().last(), QStringLiteral("0101380"));
    EXPECT_EQ(resultCell(display, 0)->inviteButton()->currentTitle(), QStringLiteral("已邀请"));
}

TEST_F(InviteColleagues, WithoutAccessTheHubAlertsAndTheListCoversItselfWithTheNotice)
{
    // Access is refused before the hub opens because opening it is what asks for the address book.
    ABAddressBook::setAccessGranted(false);
    ZQInviteColleagueViewController* hub = openHub(false);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    // The argument picks the text for the refused resource. In these tests 2 goes with the
    // contacts, 1 with the camera and 3 with the photo album.
    EXPECT_EQ(driver.alertMessage(), ZQAdressBook::alertMessage(2));
    driver.answerAlert(QStringLiteral("确定"));
    pump(300);
    // Refusal sends no request and leaves the array without a value, which is different from an
    // empty address book. The search that follows must give no hits without touching the absent
    // array.
    EXPECT_EQ(contactStateCount(), 0);
    EXPECT_FALSE(hub->sourceArray.has_value());
    search(hub->searchBar(), QStringLiteral("138"));
    EXPECT_TRUE(hub->searchArray().isEmpty());
    hub->mySearchDisplayController()->setActive(false);

    hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(1, 0));
    auto* list = meTopIs<ZQInviteAddressBookViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return list->noOpenAlert() != nullptr; }));
    // The list shows its notice as a view over its whole area, where the hub shows an alert, and
    // it builds no sections.
    EXPECT_EQ(list->noOpenAlert()->frame(), list->view()->bounds());
    EXPECT_TRUE(driver.findByText(ZQAdressBook::alertMessage(2)));
    EXPECT_TRUE(list->sectionTitleArray().isEmpty());
    pump(300);
    driver.screenshot(QStringLiteral("invite-phone-contacts-no-access.png"));
}

TEST_F(InviteColleagues, AListOpenedBeforeTheAnswerDrawsTheHubsRecordsAndAClosedHubSendsNothing)
{
    ASSERT_TRUE(openMeTab());
    {
        // The count runs on through the whole process, so the test compares against this starting
        // value.
        const int asked = ABAddressBook::accessRequestCount();
        auto* hub = new ZQInviteColleagueViewController;
        meNavigation()->pushViewController(hub, false);
        // The same turn: neither question has its answer yet.
        hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(1, 0));
        auto* list = qobject_cast<ZQInviteAddressBookViewController*>(meNavigation()->topViewController());
        ASSERT_NE(list, nullptr);
        // The list has opened before the address book answered, so it has nothing to show yet. It
        // fills once the answer arrives, which the wait for its three sections covers.
        EXPECT_FALSE(list->sourceArray.has_value());
        ASSERT_TRUE(pumpUntil([&] { return list->sectionTitleArray().size() == 3; }));
        EXPECT_EQ(list->sourceArray->size(), 5);
        EXPECT_EQ(ABAddressBook::accessRequestCount(), asked + 1) << "both questions share one prompt";
        meNavigation()->popToRootViewController(false);
        pump(300);
    }
    const int before = contactStateCount();
    // The hub is pushed, popped and destroyed with no pumping in between, so its question about
    // access is still open when it goes. If the pop has already destroyed it, the QPointer is null
    // and the delete does nothing, which avoids deleting twice.
    QPointer<ZQInviteColleagueViewController> closed = new ZQInviteColleagueViewController;
    meNavigation()->pushViewController(closed, false);
    meNavigation()->popViewController(false);
    delete closed.data();
    // Gives the late answer time to arrive. It must find the hub gone and send no contact request
    // on its behalf.
    pump(500);
    EXPECT_EQ(contactStateCount(), before);
}

TEST_F(InviteColleagues, TheWeChatInvitationSharesTheLinkWithoutAnImageAndNothingBeforeIt)
{
    WeChatApi::setWXAppInstalled(true);
    // The link request fails, so the hub has no link to share. It is opened without waiting, as
    // its link would not arrive.
    invite.failNext(QString::fromLatin1(CrmInviteModel::kRegisterUrlPath));
    ZQInviteColleagueViewController* hub = openHub(false);
    ASSERT_NE(hub, nullptr);
    // The failed request may raise an alert. It is answered if it comes within the limit, so that
    // it does not cover the hub, but the test does not require it.
    pumpUntil([&] { return driver.topAlert() != nullptr; }, 2000);
    if (driver.topAlert())
        driver.answerAlert(0);
    EXPECT_EQ(toastAfter([&] { hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(2, 0)); }),
              QStringLiteral("分享失败，请稍后重试"));
    EXPECT_TRUE(WeChatApi::messageRequests().isEmpty());

    // A new hub asks for the link again. The ordered failure is used up by now, so this time the
    // link arrives.
    meNavigation()->popViewController(false);
    pump(300);
    hub = openHub();
    ASSERT_NE(hub, nullptr);
    hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(2, 0));
    ASSERT_EQ(WeChatApi::messageRequests().size(), 1);
    const SendMessageToWXReq request = WeChatApi::messageRequests().first();
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    EXPECT_EQ(request.message.title, QStringLiteral("%1邀请您加入【Corvane营销】").arg(user->Name()));
    EXPECT_EQ(request.message.webpageUrl, invite.registerURL());
    EXPECT_EQ(request.scene, 0);
    // The link leaves the account and goes to other people, so it must not carry the sender's
    // access token.
    EXPECT_FALSE(request.message.webpageUrl.contains(QStringLiteral("access_token")));
    EXPECT_EQ(delegate->shareType(), 4);
    // The reply is put in place before the callback address is opened, because opening that
    // address is what leads the client to it and to the success toast.
    WeChatApi::injectResponse(WeChatResponse());
    EXPECT_EQ(toastAfter([&] {
                  UIApplication::sharedApplication().handleOpenURL(QUrl(WeChatApi::callbackScheme() + QStringLiteral("://platformId=wechat")));
              }),
              QStringLiteral("分享成功"));
}

TEST_F(InviteColleagues, TheScanRowOpensANewScannerOnlyWithACameraItMayUse)
{
    ZQInviteColleagueViewController* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // A missing camera is reported by a toast and a refused one by an alert; in both cases the hub
    // stays on top and no scanner is pushed.
    noCamera();
    EXPECT_EQ(toastAfter([&] { hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(3, 0)); }),
              QStringLiteral("该设备不支持二维码扫描"));
    EXPECT_EQ(meTop(), hub);

    cameraShows(cameraShot({}));
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("2"));
    hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(3, 0));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), ZQAdressBook::alertMessage(1));
    driver.answerAlert(QStringLiteral("确定"));
    pump(200);
    EXPECT_EQ(meTop(), hub);

    // The refusal has to be lifted, or the row would raise the same alert again in the loop below.
    AppConfig::shared().clearOverride(QString::fromLatin1(CameraDevice::kStatusSetting));
    // The pointer becomes null if the popped scanner is destroyed. A plain pointer could hold an
    // old address that the allocator reuses for the second scanner, and the comparison would then
    // fail for no reason. In the first round it is null, so the comparison counts from the second
    // on.
    QPointer<UIViewController> first;
    for (int i = 0; i < 2; ++i) {
        hub->didSelectRowAtIndexPath(hub->tableView(), IndexPath(3, 0));
        auto* scanner = meTopIs<ZQInviteScanningViewController>();
        ASSERT_NE(scanner, nullptr);
        EXPECT_NE(scanner, first.data());
        first = scanner;
        meNavigation()->popViewController(false);
        pump(300);
    }
}

// --- The card ------------------------------------------------------------------------------

TEST_F(InviteColleagues, TheCardShowsTheUsersCompanyAndSavesToTheAlbum)
{
    struct Case {
        QString dept;
        QString company;
        QString line;
    };
    // The company label keeps four blanks after the name even without a department. The text
    // "未设置部门" is treated like an empty department, so it must not show on either label.
    const QList<Case> cases{{QStringLiteral("华北销售部"), QStringLiteral("星河科技    华北销售部"), QStringLiteral("加入“星河科技”华北销售部")},
                            {QString(), QStringLiteral("星河科技    "), QStringLiteral("加入“星河科技”")},
                            {QStringLiteral("未设置部门"), QStringLiteral("星河科技    "), QStringLiteral("加入“星河科技”")}};
    ASSERT_TRUE(openMeTab());
    const QString imagePath = QString::fromLatin1(CrmInviteModel::kInviteImagePath);
    int opened = 0;
    for (const Case& c : cases) {
        // The user is changed before the card is made, because the card fetches its data when it
        // opens.
        profile.setUser({{"ID", ownId()}, {"Name", "林晓"}, {"Company", "星河科技"}, {"Dept", c.dept}});
        auto* card = ResourceRegistry::shared().make<ZQInviteMyCodeViewController>();
        ASSERT_NE(card, nullptr);
        meNavigation()->pushViewController(card, false);
        ++opened;
        ASSERT_TRUE(pumpUntil([&] { return card->companyName()->text() == c.company; }))
            << c.dept.toStdString() << " shows \"" << card->companyName()->text().toStdString() << "\"";
        EXPECT_EQ(card->userName()->text(), QStringLiteral("林晓"));
        EXPECT_EQ(card->companyNameStr()->text(), c.line);
        EXPECT_EQ(card->title(), QStringLiteral("我的二维码"));
        ASSERT_TRUE(pumpUntil([&] { return !card->QRCodeImage()->image().isNull(); }));
        // The image requests match the number of cards opened, so a card must not take the picture
        // from an earlier one.
        EXPECT_EQ(int(backend.requestsTo(imagePath).size()), opened) << "fetched again at each opening";
        // The request's values, the saving and the album error do not depend on the department, so
        // they are checked on the first card alone.
        if (opened == 1) {
            const RecordedRequest get = backend.requestsTo(imagePath).last();
            EXPECT_EQ(get.queryValue(QStringLiteral("vercode")), QStringLiteral("2-2.1.0-2-2"));
            EXPECT_FALSE(get.queryValue(QStringLiteral("access_token")).isEmpty());
            driver.screenshot(QStringLiteral("invite-my-card.png"));
            // Saved through the sheet.
            const int saved = int(PhotoLibrary::pictureFilesIn(album.path()).size());
            // The right bar button is built around a custom view, so the tap goes to that view. It
            // opens the sheet, whose save entry is chosen next.
            ASSERT_TRUE(driver.tap(card->navigationItem()->rightBarButtonItem()->customView()));
            ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
            EXPECT_EQ(toastAfter([&] { driver.answerAlert(QStringLiteral("保存二维码名片")); }), QStringLiteral("已保存"));
            EXPECT_EQ(int(PhotoLibrary::pictureFilesIn(album.path()).size()), saved + 1);
            // An album error shows the photo alert.
            AppConfig::shared().setOverride(QString::fromLatin1(ALAssetsLibrary::kStatusSetting), QStringLiteral("2"));
            // Saving is called directly, without the sheet, with a picture drawn from the card's
            // view. With this album status it must end in the photo alert and not in the toast for
            // a saved picture.
            card->saveImageToPhotos(card->convertViewToImage());
            ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
            EXPECT_EQ(driver.alertMessage(), ZQAdressBook::alertMessage(3));
            driver.answerAlert(QStringLiteral("确定"));
            AppConfig::shared().clearOverride(QString::fromLatin1(ALAssetsLibrary::kStatusSetting));
            pump(300);
        }
        // The next card goes on top: the profile underneath stays out of sight.
    }
}

// --- The scanner ---------------------------------------------------------------------------

TEST(InviteScanner, TheQueryIsReadAsTheCardHasIt)
{
    // A part splits at its equals signs and keeps the second piece, so "a=b=c" gives "b". A
    // repeated key takes its last value, a part without an equals sign is dropped, and percent
    // escapes stay as they are, so a caller that shows a value has to decode it.
    const QVariantMap info = ZQInviteScanningViewController::getInfoDic(
        QStringLiteral("x?a=b=c&qzName=one&loose&qzName=two&tarnQRCodeType=invite&deptName=%E9%83%A8"));
    EXPECT_EQ(info.value(QStringLiteral("a")).toString(), QStringLiteral("b"));
    EXPECT_EQ(info.value(QStringLiteral("qzName")).toString(), QStringLiteral("two"));
    EXPECT_FALSE(info.contains(QStringLiteral("loose")));
    EXPECT_EQ(info.value(QStringLiteral("deptName")).toString(), QStringLiteral("%E9%83%A8"));
    // Without a question mark there is no query, and the map is empty even though the text holds
    // pairs.
    EXPECT_TRUE(ZQInviteScanningViewController::getInfoDic(QStringLiteral("a=b&c=d")).isEmpty());
}

class InviteScanning : public InviteColleagues {
protected:
    void SetUp() override
    {
        InviteColleagues::SetUp();
        ASSERT_TRUE(openMeTab());
    }
    // Pushes the scanner directly, past the hub's own camera checks, so the scanner's checks are
    // the ones tested. Most callers keep the result in a QPointer, because a join, a web page or a
    // refused permission takes the scanner off the stack and it may be destroyed.
    ZQInviteScanningViewController* openScanner()
    {
        auto* scanner = ZQInviteScanningViewController::shareInstance();
        meNavigation()->pushViewController(scanner, false);
        pumpUntil([&] { return meTop() == scanner; });
        pump(100);
        return scanner;
    }
    ZQWebViewController* pageOnTop() { return meTopIs<ZQWebViewController>(); }
};

TEST_F(InviteScanning, RegistrationCardsAndOtherTextsOpenTheWebPageInTheScannersPlace)
{
    struct Case {
        QString text;
        QString title;
        QString url;
    };
    // The first text ends in a second tarnQRCodeType with the value invite, which a reading by
    // last value would pick. It must still count as a registration. Its address is cut before the
    // first marker, so "&y=2" and all that follows is gone.
    const QList<Case> cases{
        {QStringLiteral("https://reg.example.com/r?x=1&tarnQRCodeType=register&y=2&tarnQRCodeType=invite"),
         QStringLiteral("注册"), QStringLiteral("https://reg.example.com/r?x=1")},
        // An invitation card without a token offers no join; a page is titled by its host.
        {QStringLiteral("https://a.example/i?qzName=x&tarnQRCodeType=invite"), QStringLiteral("a.example"),
         QStringLiteral("https://a.example/i?qzName=x&tarnQRCodeType=invite")},
    };
    // With no camera nothing can be read from a picture, so the text passed in below is the one
    // thing handled.
    noCamera();
    for (const Case& c : cases) {
        QPointer<ZQInviteScanningViewController> scanner = openScanner();
        ASSERT_TRUE(scanner);
        // Measured with the scanner on the stack. An equal depth afterwards means that the page
        // replaced the scanner, so going back does not return to it.
        const int depth = int(meNavigation()->viewControllers().size());
        scanner->handleResultString(c.text, scanner);
        ZQWebViewController* page = pageOnTop();
        ASSERT_NE(page, nullptr) << c.text.toStdString();
        EXPECT_EQ(page->showTitle(), c.title);
        EXPECT_EQ(page->showURL(), c.url);
        EXPECT_TRUE(page->isMe());
        EXPECT_EQ(int(meNavigation()->viewControllers().size()), depth) << "the page takes the scanner's place";
        EXPECT_EQ(driver.topAlert(), nullptr);
        meNavigation()->popToRootViewController(false);
        pump(300);
    }
}

TEST_F(InviteScanning, ACameraCardAsksToJoinAndAConfirmedJoinPopsAndToastsLater)
{
    const QString card = QStringLiteral("https://crm.example/i?invitorToken=tok-7&qzName=星河科技&deptName=华北销售部&tarnQRCodeType=invite");
    const QRectF square = ZQInviteScanningViewController::scanSquare();
    // The code starts 84 to the right of and 50 below the square's corner, inside the part of the
    // picture that is read.
    cameraShows(cameraShot({{card, square.topLeft() + QPointF(84, 50)}}));
    QPointer<ZQInviteScanningViewController> scanner = openScanner();
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->title(), QStringLiteral("扫描"));
    ASSERT_NE(scanner->session(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("加入"));
    // Company and department are joined without a separator. The second card has no department, so
    // its message is the company name alone.
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("星河科技华北销售部"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定加入")}));
    // Scanning stops while the question is open, otherwise the same card would be read again and
    // again behind the alert.
    EXPECT_FALSE(scanner->session()->isRunning());
    driver.screenshot(QStringLiteral("invite-scanner-join.png"));

    // "取消" scans again; a second card replaces the first.
    const QString second = QStringLiteral("https://crm.example/i?invitorToken=tok-9&qzName=青禾贸易&tarnQRCodeType=invite");
    // The new picture must be in place before the alert is answered. Cancelling restarts the
    // session, which would otherwise read the first card once more.
    cameraShows(cameraShot({{second, square.topLeft() + QPointF(84, 50)}}));
    driver.answerAlert(QStringLiteral("取消"));
    // Waiting for any alert could be satisfied by the first one, so the wait also asks for the
    // second card's text.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr && driver.alertMessage() == QStringLiteral("青禾贸易"); }));
    EXPECT_EQ(scanner->invitorToken(), QStringLiteral("tok-9"));

    // Marks where the join begins, so that the check at the end looks only at requests sent after
    // it.
    const int requestsBefore = int(backend.requests().size());
    driver.dismissToasts();
    driver.answerAlert(QStringLiteral("确定加入"));
    ASSERT_TRUE(pumpUntil([&] { return invite.joins() == QStringList{QStringLiteral("tok-9")}; }));
    ASSERT_TRUE(pumpUntil([&] { return meTop() != scanner.data(); }));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("你已加入青禾贸易"); }));
    // Leaves time for late requests, since the check below is about what must not be sent.
    pump(500);
    QStringList later;
    const QList<RecordedRequest> all = backend.requests();
    for (int i = requestsBefore; i < all.size(); ++i)
        later.append(all.at(i).path);
    EXPECT_EQ(later.count(QString::fromLatin1(CrmInviteModel::kJoinPath)), 1);
    // After joining, no request may go to a path with "Qz" or "company" in it, whatever the case
    // of the letters: the join does not make the client fetch company data.
    for (const QString& path : later)
        EXPECT_FALSE(path.contains(QStringLiteral("Qz"), Qt::CaseInsensitive) || path.contains(QStringLiteral("company"), Qt::CaseInsensitive))
            << path.toStdString() << " after the join: " << later.join(u' ').toStdString();
}

TEST_F(InviteScanning, ARefusedJoinPopsAndACodeOutsideTheSquareIsNotRead)
{
    const QString card = QStringLiteral("https://crm.example/i?invitorToken=tok-1&qzName=星河&tarnQRCodeType=invite");
    // The square starts at 100 and is 220 high, so it ends at 320. A code placed at 340 is in the
    // picture but below the part that is read.
    cameraShows(cameraShot({{card, QPointF(4, 340)}}));
    QPointer<ZQInviteScanningViewController> scanner = openScanner();
    ASSERT_TRUE(scanner);
    // Nothing is meant to happen, so the scanner gets time to look at the picture before the
    // missing alert is checked. The session still running shows that it goes on searching.
    pump(800);
    EXPECT_EQ(driver.topAlert(), nullptr);
    EXPECT_TRUE(scanner->session()->isRunning());

    invite.failNext(QString::fromLatin1(CrmInviteModel::kJoinPath));
    // The same text is passed in directly, which skips the square. This shows that the card itself
    // was valid and only its place kept it from being read.
    scanner->handleResultString(card, scanner);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    driver.answerAlert(QStringLiteral("确定加入"));
    // The refusal alert follows the join question, so the two are told apart by title. A refused
    // join closes the scanner just as a successful one does.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr && driver.alertTitle() != QStringLiteral("加入"); }));
    driver.answerAlert(0);
    EXPECT_TRUE(pumpUntil([&] { return meTop() != scanner.data(); }));
}

TEST_F(InviteScanning, WithoutCameraOrPermissionNothingIsScanned)
{
    noCamera();
    EXPECT_EQ(toastAfter([&] { openScanner(); }), QStringLiteral("该设备不支持二维码扫描"));
    auto* scanner = qobject_cast<ZQInviteScanningViewController*>(meTop());
    ASSERT_NE(scanner, nullptr);
    // Without a camera there is no capture session at all, so code that uses session() has to
    // allow for null.
    EXPECT_EQ(scanner->session(), nullptr);
    meNavigation()->popToRootViewController(false);
    pump(300);

    cameraShows(cameraShot({}));
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("2"));
    // The two answers end differently. The first opens the system settings and leaves the scanner
    // on top, the second closes it. Each round needs a new scanner, because the alert appears on
    // opening.
    for (const QString& answer : {QStringLiteral("去设置"), QStringLiteral("确定")}) {
        QPointer<ZQInviteScanningViewController> refused = openScanner();
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        auto* alert = dynamic_cast<UIAlertView*>(driver.topAlert());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), 100);
        EXPECT_EQ(refused->session(), nullptr);
        driver.answerAlert(answer);
        pump(400);
        if (answer == QStringLiteral("去设置")) {
            EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().contains(
                QUrl(QString::fromLatin1(UIApplication::kOpenSettingsURLString))));
            EXPECT_EQ(meTop(), refused.data());
            // The scanner stayed on the stack after this answer, so it is removed by hand before
            // the next round opens another.
            meNavigation()->popToRootViewController(false);
            pump(300);
        } else {
            EXPECT_NE(meTop(), refused.data());
        }
    }
}

TEST_F(InviteScanning, AnAlbumPhotoIsReadByItsFirstCodeOrTellsThatItHasNone)
{
    // The album must work without a camera, and with none present no camera picture can interfere
    // with the chosen photo.
    noCamera();
    QPointer<ZQInviteScanningViewController> scanner = openScanner();
    ASSERT_TRUE(scanner);
    driver.dismissToasts();
    // Opens the picker through the real button, then hands the photo to the scanner's picker
    // callback instead of choosing it in the picker. An assertion that fails in here leaves only
    // the lambda, so the checks after each call still run.
    const auto pick = [&](const QImage& photo) {
        driver.dismissToasts();
        pump(50);
        ASSERT_TRUE(driver.tap(QStringLiteral("相册")));
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIImagePickerController*>(scanner->presentedViewController()); }));
        auto* picker = qobject_cast<UIImagePickerController*>(scanner->presentedViewController());
        UIImagePickerInfo info;
        info.mediaType = QString::fromLatin1(UIImagePickerController::kMediaTypeImage);
        info.originalImage = UIImage(photo);
        scanner->imagePickerController(picker, info);
    };
    pick(cameraShot({}));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("未发现二维码"));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("确定")});
    driver.answerAlert(QStringLiteral("确定"));
    // The old picker must be gone before the next pick, whose wait would otherwise accept it at
    // once.
    pumpUntil([&] { return !scanner->presentedViewController(); });
    pump(300);

    const QImage two = cameraShot({{QStringLiteral("https://first.example/a"), QPointF(10, 10)},
                                   {QStringLiteral("https://second.example/b"), QPointF(10, 300)}},
                                  QSize(320, 568), 3);
    pick(two);
    ZQWebViewController* page = pageOnTop();
    ASSERT_NE(page, nullptr);
    const QString shown = page->showURL();
    // Which of two codes the decoder reports first is left open, so either is accepted here. The
    // next check ties the page to the decoder's own first result, so the client must not choose by
    // other means.
    EXPECT_TRUE(shown == QStringLiteral("https://first.example/a") || shown == QStringLiteral("https://second.example/b"));
    EXPECT_EQ(shown, CompanyQrDecoder::decode(two).first());
    EXPECT_EQ(page->showTitle(), QUrl(shown).host());
}

TEST_F(InviteScanning, TheOverlayHintsAndTheLineSweepsTheSquare)
{
    cameraShows(cameraShot({}));
    QPointer<ZQInviteScanningViewController> scanner = openScanner();
    ASSERT_TRUE(scanner);
    ASSERT_NE(scanner->overlay(), nullptr);
    ASSERT_NE(scanner->scanLine(), nullptr);
    // The line is as wide as the square, whose side of 220 also appears in the sums below.
    EXPECT_EQ(scanner->scanLine()->frame().width(), 220);
    const QRectF square = ZQInviteScanningViewController::scanSquare();
    EXPECT_EQ(square.top(), 100);
    const QRectF interest = scanner->session()->rectOfInterest();
    // Over the view the picture fills, which starts below the bars.
    const QSizeF screen(UIScreen::mainScreen().bounds().width(), ZQBaseViewController::heightBelowTopBars());
    // The area is given in fractions with the axes exchanged, as the capture session expects: x
    // and width run along the height of the picture, y and height along its width. On a screen 320
    // wide, y is (320 - 220) / 2 / 320 = 0.15625 and the height is 220 / 320 = 0.6875. Mixing up
    // the axes would move the area that is read away from the square drawn on screen.
    EXPECT_DOUBLE_EQ(interest.x(), 100 / screen.height());
    EXPECT_DOUBLE_EQ(interest.y(), ((screen.width() - 220) / 2) / screen.width());
    EXPECT_DOUBLE_EQ(interest.width(), 220 / screen.height());
    EXPECT_DOUBLE_EQ(interest.height(), 220 / screen.width());
    EXPECT_TRUE(driver.findByText(QStringLiteral("相册")));
    // The line runs down the square.
    EXPECT_TRUE(pumpUntil([&] { return scanner->scanLine()->frame().top() > square.top(); }));
    driver.screenshot(QStringLiteral("invite-scanner.png"));
}

} // namespace
