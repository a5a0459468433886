// The province / city / district picker on its own, shown at the bottom of
// the CRM home: over a region tree and over the resource list of provinces
// and cities.
#include "CrmAppTest.h"
#include "ScreenDriverPickers.h"
#include "customers/ZQSSQPicker.h"
#include "records/ProvinceModel.h"
#include "records/ZQRecordMapper.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"
#include "ui/UIViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Keeps the reported button indexes in call order, so a test can compare the whole list and notice
// a second report as well as a wrong one.
struct Reports final : UIActionSheetDelegate {
    QList<int> indexes;
    void actionSheet(UIActionSheet*, int buttonIndex) override { indexes.append(buttonIndex); }
};

// Builds the province list that ZQSSQPicker takes: each JSON node becomes a variant map, the
// record mapper makes a ProvinceModel of it, and recordVariant wraps that for the list. An empty
// array gives an empty list.
QVariantList treeOf(const QJsonArray& provinces)
{
    QVariantList list;
    for (const QJsonValue& province : provinces)
        list.append(recordVariant(ZQRecordMapper::recordFromKeyValues<ProvinceModel>(province.toObject().toVariantMap())));
    return list;
}

class RegionPicker : public CrmAppTest {
protected:
    // Shows `picker` at the bottom of the CRM home.
    bool show(ZQSSQPicker* picker)
    {
        // Signs in on each call, so a test that shows a second picker must go to showInView
        // itself.
        signIn(kManager);
        if (!openCrmTab())
            return false;
        picker->showInView(crmTop()->view());
        return pumpUntil([&] { return ScreenDriver::isShown(picker->locatePicker()); });
    }
    // Titles of the rows the three wheels stand on. The list has three entries in any case: a
    // wheel without a selected row gives an empty string, so a missing district can't shift the
    // other names.
    static QStringList shown(ZQSSQPicker* picker)
    {
        QStringList names;
        for (int component = 0; component < 3; ++component) {
            const int row = picker->locatePicker()->selectedRowInComponent(component);
            names.append(row < 0 ? QString() : picker->locatePicker()->titleForRow(row, component));
        }
        return names;
    }
    // Pickers are given this member's address, so it has to live as long as the test body.
    Reports reports;
};

TEST_F(RegionPicker, StartsAtTheFirstNodesAndTurningAWheelResetsTheWheelsAfterIt)
{
    auto* picker = new ZQSSQPicker(QStringLiteral("选择省市区"), treeOf(CrmModel::defaultRegions()), &reports);
    ASSERT_TRUE(show(picker));
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("北京市 北京市 朝阳区"));
    EXPECT_EQ(shown(picker), (QStringList{"北京市", "北京市", "朝阳区"}));
    EXPECT_EQ(picker->selectArea()->key(), QStringLiteral("110105"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("region-picker.png")).isEmpty());

    // Turning the first wheel must reset both others to the first node below the new province: 广东省
    // brings 广州市 and its first district 天河区.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("广东省")));
    ASSERT_TRUE(pumpUntil([&] { return picker->selectProvince()->key() == QStringLiteral("440000"); }));
    EXPECT_EQ(shown(picker), (QStringList{"广东省", "广州市", "天河区"}));
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("广东省 广州市 天河区"));
    // Moves the district off its first row, so that the reset after the next city change starts
    // from a row other than the first.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("越秀区")));
    ASSERT_TRUE(pumpUntil([&] { return picker->selectArea()->value() == QStringLiteral("越秀区"); }));

    // A new city keeps the province and starts at its own first district.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("深圳市")));
    ASSERT_TRUE(pumpUntil([&] { return picker->selectCity()->key() == QStringLiteral("440300"); }));
    EXPECT_EQ(shown(picker), (QStringList{"广东省", "深圳市", "南山区"}));
    EXPECT_EQ(picker->selectProvince()->key(), QStringLiteral("440000"));
    EXPECT_EQ(picker->selectArea()->key(), QStringLiteral("440305"));
    EXPECT_EQ(picker->locate().district, QStringLiteral("南山区"));
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("广东省 深圳市 南山区"));
    // Turning wheels changes the selection and the title but tells the delegate nothing; reports
    // come from the two buttons.
    EXPECT_TRUE(reports.indexes.isEmpty());
}

TEST_F(RegionPicker, CancelReportsZeroAndConfirmOneBothLeavingTheViewAfterTheSlide)
{
    for (const auto& [button, index] : {std::pair{QStringLiteral("取消"), 0}, std::pair{QStringLiteral("确定"), 1}}) {
        SCOPED_TRACE(button.toStdString());
        reports.indexes.clear();
        // The picker may be destroyed once it has slid out. The QPointer turns null then, so the
        // wait below can test it without touching a dead object.
        QPointer<ZQSSQPicker> picker =
            new ZQSSQPicker(QStringLiteral("选择省市区"), treeOf(CrmModel::defaultRegions()), &reports);
        // The first pass signs in through show(); on the second the main screen exists, and the
        // picker goes straight onto the view on top.
        if (!mainScreen())
            ASSERT_TRUE(show(picker));
        else
            picker->showInView(crmTop()->view());
        ASSERT_TRUE(driver.tap(button == QStringLiteral("取消") ? picker->cancelButton() : picker->locateButton()));
        // The report is made by the tap, while the picker still has a superview. Code in the
        // delegate can therefore not count on the view being gone.
        EXPECT_EQ(reports.indexes, QList<int>{index});
        EXPECT_TRUE(picker && picker->superview()); // still sliding out
        EXPECT_TRUE(pumpUntil([&] { return !picker || !picker->superview(); }));
        // Compared again after the slide: a second report at its end would make the list {0, 0} or
        // {1, 1}.
        EXPECT_EQ(reports.indexes, QList<int>{index});
    }
}

TEST_F(RegionPicker, AnEmptyTreeOrAProvinceWithoutCitiesLeavesTheLaterWheelsEmpty)
{
    QJsonArray tree = CrmModel::defaultRegions();
    // A node made without children. Choosing it leaves nothing for the city and district wheels to
    // show, and both selections must become null.
    tree.append(CrmModel::regionNode(QStringLiteral("710000"), QStringLiteral("台湾省")));
    auto* picker = new ZQSSQPicker(QStringLiteral("选择省市区"), treeOf(tree), &reports);
    ASSERT_TRUE(show(picker));
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("台湾省")));
    ASSERT_TRUE(pumpUntil([&] { return picker->selectProvince()->key() == QStringLiteral("710000"); }));
    EXPECT_FALSE(picker->selectCity());
    EXPECT_FALSE(picker->selectArea());
    EXPECT_EQ(picker->locatePicker()->numberOfRowsInComponent(1), 0);
    EXPECT_EQ(picker->locatePicker()->numberOfRowsInComponent(2), 0);

    // Never shown: with no provinces the first wheel has no rows and selectProvince() is null,
    // which callers must allow for.
    ZQSSQPicker empty(QStringLiteral("选择省市区"), QVariantList(), &reports);
    EXPECT_FALSE(empty.selectProvince());
    EXPECT_EQ(empty.locatePicker()->numberOfRowsInComponent(0), 0);
}

TEST_F(RegionPicker, TheResourceListGivesProvincesAndCitiesNamedByTheirNamesWithoutDistricts)
{
    const QVariantList provinces = ZQSSQPicker::provincesOfResourceList();
    ASSERT_GE(provinces.size(), 2);
    for (const QVariant& element : provinces) {
        const auto province = recordCast<ProvinceModel>(element);
        ASSERT_TRUE(province);
        EXPECT_FALSE(province->value().isEmpty());
        // Names double as keys in this list, where the region tree has codes such as 110105.
        EXPECT_EQ(province->key(), province->value());
        ASSERT_TRUE(province->sub());
        for (const QVariant& cityElement : *province->sub()) {
            const auto city = recordCast<CityModel>(cityElement);
            ASSERT_TRUE(city);
            EXPECT_EQ(city->key(), city->value());
            // Either a null or an empty district list is accepted.
            EXPECT_FALSE(city->sub() && !city->sub()->isEmpty());
        }
    }

    // Without a tree argument the picker works on the resource list checked above.
    auto* picker = new ZQSSQPicker(QStringLiteral("选择城市"), &reports);
    ASSERT_TRUE(show(picker));
    // Nothing is chosen until a wheel turns; the title stays.
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("选择城市"));
    EXPECT_FALSE(picker->selectProvince());
    // Before a wheel turns the two answers differ: selectProvince() is null, while locate()
    // already names the first province.
    EXPECT_EQ(picker->locate().province, recordCast<ProvinceModel>(provinces.first())->value());
    EXPECT_EQ(picker->locatePicker()->numberOfRowsInComponent(2), 0);
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("广东省")));
    // selectProvince() starts out null here, so the wait tests the pointer before the lines below
    // read its key.
    ASSERT_TRUE(pumpUntil([&] { return picker->selectProvince() != nullptr; }));
    EXPECT_EQ(picker->selectProvince()->key(), QStringLiteral("广东省"));
    EXPECT_EQ(picker->selectCity()->key(), QStringLiteral("广州市"));
    EXPECT_FALSE(picker->selectArea());
    // The title joins just the levels that exist: two names, with no third part for the missing
    // district.
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("广东省 广州市"));
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("深圳市")));
    ASSERT_TRUE(pumpUntil([&] { return picker->selectCity()->value() == QStringLiteral("深圳市"); }));
    ASSERT_TRUE(driver.tap(picker->locateButton()));
    EXPECT_EQ(reports.indexes, QList<int>{1});
    EXPECT_EQ(picker->locate().city, QStringLiteral("深圳市"));
}

} // namespace
