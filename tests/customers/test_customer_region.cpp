// The customer form's region and coordinate in the whole client, against
// the fake back end: the region list and its version, the preselection, the
// picker over the form, what a save posts, and the coordinate button's place
// search.
#include "CustomerFormTest.h"
#include "ScreenDriverPickers.h"
#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQSSQPicker.h"
#include "records/ProvinceModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/ZQDBTool.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Opens the customer form, works it by taps, typing and alert answers, and checks both what the
// form shows and what the fake back end recorded. The fixture's helpers build on one another: one
// opens the form and waits for the region list, one opens the picker from the region row, one
// picks and confirms, and two return the posted data of a save. A test that needs another list
// than the default sets it before the form opens, because opening already sends the request. The
// version of the list is kept in the user defaults, which outlive a form, so the fixture clears it
// after each test.
const QString kRegions = QString::fromLatin1(CrmModel::kRegionPath);
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);
const QString kSaves = QString::fromLatin1(CrmModel::kCustomerSavePath);
// With nothing stored under this key a form sends version "0"; with "7" stored it sends "7".
const QString kVersionKey = QStringLiteral("SSQParamVersion");

// Takes region codes, not names: 440000, 440100 and 440106 appear on the form as "广东省 广州市 天河区".
// The default name is there because a customer without a name cannot be saved. No owner is set; a
// test that wants one adds it.
std::shared_ptr<ZQCustomerRequestModel> customerIn(const QString& state, const QString& city, const QString& district,
                                                   const QString& name = QStringLiteral("区域客户"))
{
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    customer->setID(QStringLiteral("r1"));
    customer->setName(name);
    customer->setState(state);
    customer->setCity(city);
    customer->setDistrict(district);
    return customer;
}

// The default tree and a province whose one city has no districts.
QJsonArray treeWithACityWithoutDistricts()
{
    // The extra province goes at the end, so the default nodes keep their places and the picker
    // still starts at the same ones. The city 810100 is given no child nodes, which makes province
    // and city together a whole region.
    QJsonArray tree = CrmModel::defaultRegions();
    tree.append(CrmModel::regionNode(QStringLiteral("810000"), QStringLiteral("香港特别行政区"),
                                     {CrmModel::regionNode(QStringLiteral("810100"), QStringLiteral("香港岛"))}));
    return tree;
}

// The helpers return values, where gtest's ASSERT macros cannot be used, so they report a failure
// through nullptr, false or a "<no save>" object.
class CustomerRegion : public CustomerForm {
protected:
    void TearDown() override
    {
        // An invalid QVariant takes the place of the version. Left alone, a "7" stored by one test
        // would be sent by the next form in the same process, where a first download with "0" is
        // expected.
        UserDefaults::standard().setObject(kVersionKey, QVariant());
        CustomerForm::TearDown();
    }
    // The form once its region list has arrived and the panel of a first
    // download ("加载省市区数据……") has gone.
    VC* openWithRegions(quint64 mode, const std::shared_ptr<ZQCustomerRequestModel>& customer = {})
    {
        VC* form = openForm(mode, customer);
        // Both conditions are needed: the list can be there while the panel still covers the form.
        // An empty list can't end this wait, so the test with an empty list uses openForm instead.
        return form && pumpUntil([&] { return !form->lbsArray().isEmpty() && driver.toastText().isEmpty(); })
                   ? form
                   : nullptr;
    }
    QString regionShown() const { return field(VC::kRegionTag) ? field(VC::kRegionTag)->text() : QStringLiteral("<none>"); }
    QStringList sentVersions() const
    {
        // Keeps the order of the requests, so a caller can cut off the earlier ones with mid(). A
        // request without a version adds an empty string, which fails a comparison with "0".
        QStringList versions;
        for (const RecordedRequest& request : backend.requestsTo(kRegions))
            versions.append(CrmModel::paramOf(request).value(QStringLiteral("version")).toString());
        return versions;
    }
    // Taps a view of the form once it shows (a table reload lays the rows
    // out again on the next pass of the event loop).
    bool tapShown(UIView* view)
    {
        // Gives false if the view does not show in time, and then no tap is sent.
        return pumpUntil([&] { return ScreenDriver::isShown(view); }) && driver.tap(view);
    }
    // Taps the region row (its field takes no typing).
    bool tapRegionRow(VC* form) { return tapShown(form->rowCell(4)); }
    // The button sits in row 5, right after the region's row 4. The form must be open with its
    // rows built, since the cell is used directly.
    bool tapCoordinateButton(VC* form) { return tapShown(form->rowCell(5)->button()); }
    ZQSSQPicker* openPicker(VC* form)
    {
        // Two waits, because the form can hold the picker before its wheels are on the screen; a
        // pick made in between would find nothing to turn.
        if (!tapRegionRow(form) || !pumpUntil([&] { return form->ssqPicker() != nullptr; }))
            return nullptr;
        ZQSSQPicker* picker = form->ssqPicker();
        return pumpUntil([&] { return ScreenDriver::isShown(picker->locatePicker()); }) ? picker : nullptr;
    }
    // Picks a region on the form's picker and confirms it.
    bool pickRegion(VC* form, const QStringList& names)
    {
        ZQSSQPicker* picker = openPicker(form);
        if (!picker)
            return false;
        // The names go from the province down, and levels may be left out, as the picker fills
        // them itself: {"北京市", "海淀区"} skips the city, and {"广东省"} alone ends at 天河区.
        for (const QString& name : names)
        {
            if (!ScreenDriverPickers::pick(driver, name))
                return false;
            // Lets the picker take in this choice before the next name is looked for, since the
            // lower levels depend on the upper one.
            driver.pump(50);
        }
        // Waiting until the form has dropped the picker means that the caller reads the region
        // after the confirm has been handled.
        return driver.tap(picker->locateButton()) && pumpUntil([&] { return form->ssqPicker() == nullptr; });
    }
    // Taps "确定", agrees to a save without the user among its people, and
    // waits for the save.
    QJsonObject save()
    {
        // Counted before the tap, so a save recorded earlier in the test is not taken for this
        // one.
        const qsizetype before = backend.requestsTo(kSaves).size();
        const QString notIn = QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息");
        // Either the save or the question may come first, depending on the people of the customer,
        // so the wait ends on whichever happens.
        if (!driver.tap(QStringLiteral("确定")) ||
            !pumpUntil([&] { return backend.requestsTo(kSaves).size() > before || driver.alertMessage() == notIn; }))
            return {{QStringLiteral("<no save>"), true}};
        // Only when the question came up does it need an answer, and the request is then waited
        // for against the same count.
        if (driver.alertMessage() == notIn &&
            (!driver.answerAlert(QStringLiteral("确定")) ||
             !pumpUntil([&] { return backend.requestsTo(kSaves).size() > before; })))
            return {{QStringLiteral("<no save>"), true}};
        return postedData(backend.requestsTo(kSaves).last());
    }
    // Taps "确定", agrees to create without a coordinate, and waits for the save.
    QJsonObject saveAfterTheCoordinateQuestion()
    {
        // Here the question is required: without it the helper gives up, so a save that skips the
        // question counts as a failure. No count is taken before the tap, so use this for the
        // first save of a test.
        const QString question = QStringLiteral("你未为地址匹配坐标，将无法在该客户签到，确定创建吗？");
        if (!driver.tap(QStringLiteral("确定")) || !pumpUntil([&] { return driver.alertMessage() == question; }) ||
            !driver.answerAlert(QStringLiteral("确定")) || !backend.waitForRequest(kSaves, EventPump::kBoundMs))
            return {{QStringLiteral("<no save>"), true}};
        return postedData(backend.requestsTo(kSaves).last());
    }
    static QJsonObject regionOf(const QJsonObject& data)
    {
        // Copies only keys that were posted. That keeps two cases apart: a save without a region
        // gives an empty object, while a city without districts gives State, City and a District
        // of "".
        QJsonObject region;
        for (const char* key : {"State", "City", "District"})
            if (data.contains(QLatin1String(key)))
                region.insert(QLatin1String(key), data.value(QLatin1String(key)));
        return region;
    }
};

TEST_F(CustomerRegion, TheFirstRequestSendsVersionZeroAndLaterOnesTheStoredVersion)
{
    // The version "7" differs from the "0" of a first download, so the checks below can tell a
    // stored version from none.
    crm.setRegions(QStringLiteral("7"), CrmModel::defaultRegions());
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(sentVersions().isEmpty());
    for (const QString& version : sentVersions())
        EXPECT_EQ(version, QStringLiteral("0"));
    EXPECT_EQ(UserDefaults::standard().objectForKey(kVersionKey).toString(), QStringLiteral("7"));
    // The second form is to find the list in the local store, so the test waits until it can be
    // read from there.
    ASSERT_TRUE(pumpUntil([] { return ZQDBTool::getSSQResultData() != nullptr; }));
    // The result is not checked, because a second request need not come. The wait gives a late
    // request of the first form time to arrive, so that it is not counted for the second form.
    pumpUntil([&] { return sentVersions().size() >= 2; }, 500);

    const qsizetype before = sentVersions().size();
    VC* second = openForm(0);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return sentVersions().size() > before && !second->lbsArray().isEmpty(); }));
    // mid(before) leaves out the first form's requests, which carried "0".
    for (const QString& version : sentVersions().mid(before))
        EXPECT_EQ(version, QStringLiteral("7"));
    // The second form works with the cached list.
    EXPECT_EQ(second->lbsArray().size(), CrmModel::defaultRegions().size());
}

// One row of the preselection test: the record's codes and the text the form should show for them.
// An empty shown also means that the save posts no region.
struct Preselection {
    const char* name;
    QString customerName;
    QString state, city, district;
    QString shown;
};

// gtest finds this overload by the argument's type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Preselection& row, std::ostream* os) { *os << row.name; }

class RegionPreselection : public CustomerRegion, public ::testing::WithParamInterface<Preselection> {};

TEST_P(RegionPreselection, ShowsAndPostsTheCustomersRegionOnlyWhenWhole)
{
    const Preselection& row = GetParam();
    auto customer = customerIn(row.state, row.city, row.district, row.customerName);
    customer->setOwnerID(person(QStringLiteral("u1"), QStringLiteral("王经理")));
    VC* form = openWithRegions(1, customer);
    ASSERT_NE(form, nullptr);
    // A fixed pause and not a wait for the text, since most rows expect an empty field, which
    // would be true before the list was matched at all.
    driver.pump(50);
    EXPECT_EQ(regionShown(), row.shown);
    if (row.customerName.isEmpty())
        return; // a customer without a name cannot be saved
    const QJsonObject region = regionOf(save());
    // None of the three keys may be posted, even if some codes are known: UnknownDistrict has the
    // valid 440000 and 440300, yet it must send neither.
    if (row.shown.isEmpty())
        EXPECT_TRUE(region.isEmpty()) << QJsonDocument(region).toJson().toStdString();
    else
        EXPECT_EQ(region, (QJsonObject{{"State", row.state}, {"City", row.city}, {"District", row.district}}));
}

// Each failing row breaks one thing only. In ProvinceNamedLikeItsCity, 110000 and 110100 are both
// named 北京市, so the name is shown once, "北京市 海淀区", while all three codes are still posted. The
// lambda makes the row's name part of the test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegionPreselection,
    ::testing::Values(
        Preselection{"Whole", "区域客户", "440000", "440300", "440305", "广东省 深圳市 南山区"},
        Preselection{"ProvinceNamedLikeItsCity", "区域客户", "110000", "110100", "110108", "北京市 海淀区"},
        Preselection{"UnknownDistrict", "区域客户", "440000", "440300", "449999", ""},
        Preselection{"UnknownCity", "区域客户", "440000", "449900", "440305", ""},
        Preselection{"UnknownProvince", "区域客户", "990000", "440300", "440305", ""},
        Preselection{"StateZero", "区域客户", "0", "440300", "440305", ""},
        Preselection{"NoState", "区域客户", "", "440300", "440305", ""},
        Preselection{"NoName", "", "440000", "440300", "440305", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerRegion, ARecordWithAnUnknownDistrictAfterOneWithAWholeRegionShowsAndPostsNone)
{
    // The first record must be matched in full, so that the form holds a province, city and
    // district that could be left over.
    auto whole = customerIn(QStringLiteral("440000"), QStringLiteral("440100"), QStringLiteral("440106"));
    whole->setOwnerID(person(QStringLiteral("u1"), QStringLiteral("王经理")));
    VC* form = openWithRegions(1, whole);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return regionShown() == QStringLiteral("广东省 广州市 天河区"); }));

    // Shares province and city with the first record and differs only in the district 440199,
    // which is not in the list.
    auto unknown = customerIn(QStringLiteral("440000"), QStringLiteral("440100"), QStringLiteral("440199"));
    unknown->setOwnerID(person(QStringLiteral("u1"), QStringLiteral("王经理")));
    // Handing over a record makes the form ask for the list again. The count shows when that
    // request has gone out, and the pause after it leaves time for its answer.
    const qsizetype asked = backend.requestsTo(kRegions).size();
    form->setCustomerForEdit(unknown);
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(kRegions).size() > asked; }));
    driver.pump(100);
    EXPECT_EQ(regionShown(), QString());
    // The district node of the first record must be gone too, not just the text, or the save could
    // still post it.
    EXPECT_FALSE(form->area());
    EXPECT_TRUE(regionOf(save()).isEmpty());
}

TEST_F(CustomerRegion, ReadOnlyDetailsRequestTheListAndShowTheRegionButTheRowDoesNotReact)
{
    VC* form = openWithRegions(3, customerIn(QStringLiteral("440000"), QStringLiteral("440100"), QStringLiteral("440104")));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return regionShown() == QStringLiteral("广东省 广州市 越秀区"); }));
    // The result of the tap is of no interest here; what counts is that neither picker nor cover
    // appears afterwards.
    tapRegionRow(form);
    driver.pump(100);
    EXPECT_EQ(form->ssqPicker(), nullptr);
    EXPECT_EQ(driver.findByTag(VC::kRegionCoverTag), nullptr);
    EXPECT_FALSE(ScreenDriver::isShown(form->rowCell(5)->button()));
}

TEST_F(CustomerRegion, DetailsShowTheRegionOfTheReloadedCustomer)
{
    // The region is only in the record on the back end. The customer given to the form has nothing
    // but the ID c9, so the text shown must come from the reload.
    crm.setCustomerRecord(QJsonObject{{"ID", "c9"},
                                      {"Name", "详情区域客户"},
                                      {"Address", "体育西路1号"},
                                      {"State", "440000"},
                                      {"City", "440100"},
                                      {"District", "440106"}});
    auto given = std::make_shared<ZQCustomerRequestModel>();
    given->setID(QStringLiteral("c9"));
    VC* form = openForm(2, given);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return regionShown() == QStringLiteral("广东省 广州市 天河区"); }));
    // The panel has to go first, or it would be in the screenshot and over the row tapped below.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    // Checks only that a picture was taken, not what is in it.
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-form-details-region.png")).isEmpty());
    tapRegionRow(form);
    driver.pump(100);
    EXPECT_EQ(form->ssqPicker(), nullptr);
}

TEST_F(CustomerRegion, ThePickerStartsAtTheFirstNodesAndOnlyItsConfirmChangesTheRegion)
{
    VC* form = openWithRegions(1, customerIn(QStringLiteral("440000"), QStringLiteral("440100"), QStringLiteral("440106")));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return regionShown() == QStringLiteral("广东省 广州市 天河区"); }));

    // Not at the customer's region: at the first nodes of the list.
    ZQSSQPicker* picker = openPicker(form);
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(driver.findByTag(VC::kRegionCoverTag), nullptr);
    // The picker's title repeats a name shared by province and city, unlike the form's row, which
    // shows it once.
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("北京市 北京市 朝阳区"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-form-region-picker.png")).isEmpty());
    // Moves the picker away from where it started, so that the cancel has a choice to throw away.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("广东省")));
    driver.pump(50);
    ASSERT_TRUE(driver.tap(picker->cancelButton()));
    ASSERT_TRUE(pumpUntil([&] { return form->ssqPicker() == nullptr; }));
    EXPECT_EQ(regionShown(), QStringLiteral("广东省 广州市 天河区"));

    // A tap on the cover above the picker closes both and changes nothing.
    picker = openPicker(form);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("广东省")));
    driver.pump(50);
    UIView* cover = driver.findByTag(VC::kRegionCoverTag);
    ASSERT_NE(cover, nullptr);
    // Half the cover's width and 40 below its top is a point above the picker. tapAt wants screen
    // coordinates, so the point is converted from those of the cover.
    driver.tapAt(ScreenDriver::screenPointOf(cover, QPointF(cover->bounds().width() / 2, 40)));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByTag(VC::kRegionCoverTag) == nullptr; }));
    EXPECT_EQ(form->ssqPicker(), nullptr);
    EXPECT_EQ(regionShown(), QStringLiteral("广东省 广州市 天河区"));

    ASSERT_TRUE(pickRegion(form, {QStringLiteral("广东省"), QStringLiteral("深圳市"), QStringLiteral("福田区")}));
    EXPECT_EQ(regionShown(), QStringLiteral("广东省 深圳市 福田区"));
    EXPECT_EQ(driver.findByTag(VC::kRegionCoverTag), nullptr);
    // The record's own codes stay until the save takes the chosen nodes.
    EXPECT_EQ(form->customer()->District(), QStringLiteral("440106"));
    // The district is now 440304, though the record still said 440106 just before: the save takes
    // the picked nodes over the record's codes.
    EXPECT_EQ(regionOf(save()), (QJsonObject{{"State", "440000"}, {"City", "440300"}, {"District", "440304"}}));
}

TEST_F(CustomerRegion, ACityWithoutDistrictsIsAWholeRegionShownAndPostedWithAnEmptyDistrict)
{
    crm.setRegions(QStringLiteral("1"), treeWithACityWithoutDistricts());
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("港岛客户")));
    // Naming the province is enough, because the picker goes to its only city, 香港岛.
    ASSERT_TRUE(pickRegion(form, {QStringLiteral("香港特别行政区")}));
    EXPECT_EQ(regionShown(), QStringLiteral("香港特别行政区 香港岛"));
    ASSERT_TRUE(form->city());
    // Having no district node is right here and does not make the region incomplete.
    EXPECT_FALSE(form->area());

    // The coordinate search knows the city: its name is searched.
    crm.setPlaces({});
    ASSERT_TRUE(tapCoordinateButton(form));
    ASSERT_TRUE(backend.waitForRequest(kPlaces, EventPump::kBoundMs));
    const QJsonObject sent = CrmModel::paramOf(backend.requestsTo(kPlaces).last());
    EXPECT_EQ(sent.value(QStringLiteral("search")).toString(), QStringLiteral("香港岛"));
    EXPECT_EQ(sent.value(QStringLiteral("city")).toString(), QStringLiteral("香港岛"));
    // The search leaves the district out altogether, whereas the save below posts it as an empty
    // string.
    EXPECT_FALSE(sent.contains(QStringLiteral("district")));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    // This answer stays on the form; the alert must be closed before "确定" can be tapped for the
    // save.
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("重新填写")));

    // Saved with province and city, the district empty (a region without a
    // coordinate is asked about first).
    const QJsonObject region = regionOf(saveAfterTheCoordinateQuestion());
    EXPECT_EQ(region, (QJsonObject{{"State", "810000"}, {"City", "810100"}, {"District", ""}}));
    // An empty string, neither null nor a missing key.
    ASSERT_TRUE(region.value(QStringLiteral("District")).isString());
}

TEST_F(CustomerRegion, ARecordInACityWithoutDistrictsShowsProvinceAndCity)
{
    crm.setRegions(QStringLiteral("1"), treeWithACityWithoutDistricts());
    // The empty district counts as whole only because the city 810100 has none. A district code
    // that the list does not know, as in UnknownDistrict, gives no region.
    auto customer = customerIn(QStringLiteral("810000"), QStringLiteral("810100"), QString());
    customer->setOwnerID(person(QStringLiteral("u1"), QStringLiteral("王经理")));
    VC* form = openWithRegions(1, customer);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return regionShown() == QStringLiteral("香港特别行政区 香港岛"); }));
    EXPECT_EQ(regionOf(save()), (QJsonObject{{"State", "810000"}, {"City", "810100"}, {"District", ""}}));
}

TEST_F(CustomerRegion, AProvinceWithoutCitiesLeavesTheCoordinateButtonAskingForTheRegion)
{
    QJsonArray tree = CrmModel::defaultRegions();
    // A node without children on the first level: picking it sets a province, but there is no city
    // to go with it.
    tree.append(CrmModel::regionNode(QStringLiteral("710000"), QStringLiteral("台湾省")));
    crm.setRegions(QStringLiteral("1"), tree);
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pickRegion(form, {QStringLiteral("台湾省")}));
    ASSERT_TRUE(form->province());
    EXPECT_FALSE(form->city());
    EXPECT_EQ(regionShown(), QString());
    ASSERT_TRUE(tapCoordinateButton(form));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("请先填写\"地区\"字段"); }));
    // A search sent by mistake could arrive after the alert, so some time passes before its
    // absence is checked.
    driver.pump(100);
    EXPECT_TRUE(backend.requestsTo(kPlaces).isEmpty());
}

TEST_F(CustomerRegion, AnEmptyListIsRequestedAgainInsteadOfOpeningThePicker)
{
    crm.setRegions(QStringLiteral("1"), QJsonArray());
    // openForm, because openWithRegions would wait for a list that stays empty.
    VC* form = openForm(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(kRegions).size() >= 2; }));
    // Both answers handled: a tap while one is out would ask nothing.
    ASSERT_TRUE(waitIdle());
    // Counted only once the form is idle, so that the next request can come from nothing but the
    // tap.
    const qsizetype before = backend.requestsTo(kRegions).size();
    ASSERT_TRUE(tapRegionRow(form));
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(kRegions).size() > before; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(form->ssqPicker(), nullptr);
    EXPECT_EQ(driver.findByTag(VC::kRegionCoverTag), nullptr);

    // Once the service has a list, the next tap opens the picker.
    crm.setRegions(QStringLiteral("2"), CrmModel::defaultRegions());
    // Forgets the version that came with the empty list, so the next request goes out like a first
    // download.
    UserDefaults::standard().setObject(kVersionKey, QVariant());
    // This tap is for fetching the list; openPicker below taps the row again once it has arrived.
    ASSERT_TRUE(tapRegionRow(form));
    ASSERT_TRUE(pumpUntil([&] { return !form->lbsArray().isEmpty() && driver.toastText().isEmpty(); }));
    EXPECT_NE(openPicker(form), nullptr);
}

TEST_F(CustomerRegion, ACreateWithARegionAndNoCoordinateAsksFirstThenPostsTheChosenCodes)
{
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("新区域客户")));
    ASSERT_TRUE(pickRegion(form, {QStringLiteral("北京市"), QStringLiteral("海淀区")}));
    EXPECT_EQ(regionShown(), QStringLiteral("北京市 海淀区"));
    const QJsonObject data = saveAfterTheCoordinateQuestion();
    EXPECT_EQ(regionOf(data), (QJsonObject{{"State", "110000"}, {"City", "110100"}, {"District", "110108"}}));
    // Compared as a JSON value, since toString() would also give "" for a missing key. The address
    // must be posted, and empty.
    EXPECT_EQ(data.value(QStringLiteral("Address")), QJsonValue(QString()));
}

TEST_F(CustomerRegion, ACustomerArrivingWithACoordinateIsSavedOnceARegionIsChosen)
{
    auto located = std::make_shared<ZQCustomerRequestModel>();
    located->setName(QStringLiteral("地图上的客户"));
    located->setAddress(QStringLiteral("中关村大街1号"));
    located->setLat(QStringLiteral("39.980000"));
    located->setLng(QStringLiteral("116.310000"));
    VC* form = openWithRegions(0, located);
    ASSERT_NE(form, nullptr);
    // The selected button is how the form marks that it already has a coordinate.
    EXPECT_TRUE(form->rowCell(5)->button()->isSelected());
    ASSERT_TRUE(pickRegion(form, {QStringLiteral("北京市"), QStringLiteral("海淀区")}));
    // save() does not answer the coordinate question. Should it come up, no save would follow and
    // the alert would still be there for the next check.
    const QJsonObject data = save();
    EXPECT_TRUE(driver.alertMessage().isEmpty());
    EXPECT_EQ(regionOf(data), (QJsonObject{{"State", "110000"}, {"City", "110100"}, {"District", "110108"}}));
    EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("中关村大街1号"));
    EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.980000"));
    EXPECT_EQ(data.value(QStringLiteral("Lng")).toString(), QStringLiteral("116.310000"));
}

TEST_F(CustomerRegion, TheCoordinateButtonWithoutACityAsksForTheRegionFirst)
{
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(tapCoordinateButton(form));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("请先填写\"地区\"字段"); }));
    driver.pump(100);
    EXPECT_TRUE(backend.requestsTo(kPlaces).isEmpty());
}

// One row of the place search: the names to pick, the address to type, if any, and the text that
// should be searched.
struct SearchRow {
    const char* name;
    QString address; // typed into the address field
    QStringList region;
    QString search;
};

void PrintTo(const SearchRow& row, std::ostream* os) { *os << row.name; }

class PlaceSearch : public CustomerRegion, public ::testing::WithParamInterface<SearchRow> {};

TEST_P(PlaceSearch, SearchesTheAddressOrElseTheRegionsName)
{
    const SearchRow& row = GetParam();
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pickRegion(form, row.region));
    if (!row.address.isEmpty()) {
        ASSERT_TRUE(typeInto(VC::kAddressTag, row.address));
    }
    // No places are needed, as only the request is checked.
    crm.setPlaces({});
    ASSERT_TRUE(tapCoordinateButton(form));
    ASSERT_TRUE(backend.waitForRequest(kPlaces, EventPump::kBoundMs));
    const QJsonObject sent = CrmModel::paramOf(backend.requestsTo(kPlaces).last());
    EXPECT_EQ(sent.value(QStringLiteral("search")).toString(), row.search);
    EXPECT_EQ(sent.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    // City and district are sent by name, not by code. Each row picks a region with a district, so
    // both nodes exist here.
    EXPECT_EQ(sent.value(QStringLiteral("city")).toString(), form->city()->value());
    EXPECT_EQ(sent.value(QStringLiteral("district")).toString(), form->area()->value());
    // A search by text carries no position.
    EXPECT_FALSE(sent.contains(QStringLiteral("Lat")));
    EXPECT_EQ(form->locationSearchText(), row.search);
}

// The text "未设置地址" counts as no address even when typed, so the district's name is searched. That
// row picks only 广东省, and the picker goes on to 天河区 by itself.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlaceSearch,
    ::testing::Values(SearchRow{"TypedAddress", "中关村大街1号", {"北京市", "海淀区"}, "中关村大街1号"},
                      SearchRow{"NoAddress", "", {"广东省", "深圳市", "福田区"}, "福田区"},
                      SearchRow{"PlaceholderTyped", "未设置地址", {"广东省"}, "天河区"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerRegion, AnEmptyPlaceSearchAsksToMarkByHandUnderAWait)
{
    VC* form = openWithRegions(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pickRegion(form, {QStringLiteral("广东省")}));
    crm.setPlaces({});
    // Held until the wait has been seen.
    FakeHold* search = backend.hold(kPlaces);
    // With the answer held back, the wait stays up until it has been seen; otherwise it could be
    // gone before the first look.
    ASSERT_TRUE(tapCoordinateButton(form));
    ASSERT_TRUE(search->waitHeld());
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("加载中...")); }));
    search->release();
    ASSERT_TRUE(pumpUntil(
        [&] { return driver.alertMessage() == QStringLiteral("根据已填写内容未搜索到相应坐标，是否进入地图手动标记？"); }));
    // The wait must be over by the time the question is asked.
    EXPECT_FALSE(driver.toastText().contains(QStringLiteral("加载中...")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("重新填写")));
    driver.pump(100);
    // Declining the map leaves the form on top, with no other screen opened.
    EXPECT_EQ(crmTop(), form);

    // A failed search only ends the wait.
    crm.failNext(kPlaces);
    ASSERT_TRUE(tapCoordinateButton(form));
    // Two, because the search that found nothing is still counted. The request alone does not show
    // that the failure was handled, hence the wait for the toast to go.
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(kPlaces).size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !driver.toastText().contains(QStringLiteral("加载中...")); }));
    EXPECT_NE(driver.alertMessage(), QStringLiteral("根据已填写内容未搜索到相应坐标，是否进入地图手动标记？"));
}

} // namespace
