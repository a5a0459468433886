// The customer form's region (province, city, district) with its server
// list and picker, and the coordinate button's place search.
#include "customers/ZQCustomerViewController.h"

#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQSSQPicker.h"
#include "foundation/UserDefaults.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ProvinceModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIAlertView.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

// The version of the region tree last received is kept in the user defaults under this key.
const QString kVersionKey = QStringLiteral("SSQParamVersion");
// Sent as the version when none is stored, and also when the stored one is an empty text.
const QString kNoVersion = QStringLiteral("0");
const QString kNoAddress = QStringLiteral("未设置地址");
const QColor kCoverColor(128, 128, 128, 128); // white 0.5 at alpha 0.5

// Walks the list in order and returns the first node with the key. Elements of another record type
// are passed over. A null list and an unknown key both give null.
template <typename Node>
std::shared_ptr<Node> nodeWithKey(const ListPtr& nodes, const QString& key)
{
    if (nodes)
        for (const QVariant& element : *nodes)
            if (auto node = recordCast<Node>(element); node && node->key() == key)
                return node;
    return nullptr;
}

} // namespace

// Asks the server for the region tree with the version stored from the last reply. The reply
// replaces lbsArray_ and only then matches the customer's keys, because initSSQWithLbsArray walks
// that list; the row's text comes last, from the nodes found.
void ZQCustomerViewController::feachLbsArray()
{
    ssqParam_ = std::make_shared<ZQSSQLbsParamModel>();
    const QVariant stored = UserDefaults::standard().objectForKey(kVersionKey);
    ssqParam_->setVersion(stored.isValid() && !stored.toString().isEmpty() ? stored.toString() : kNoVersion);
    QPointer<ZQCustomerViewController> self(this);
    ZQCRMTool::feachSSQLbsWithParam(
        ssqParam_,
        [self](const QVariant& result) {
            const auto regions = recordCast<ZQSSQLbsResultModel>(result);
            // A form that is gone, or a reply of another type, changes neither the stored version
            // nor the list.
            if (!self || !regions)
                return;
            UserDefaults::standard().setObject(kVersionKey, regions->version());
            self->ssqParam_->setVersion(regions->version());
            self->lbsArray_ = regions->list() ? *regions->list() : QVariantList();
            // Without this check the chosen nodes would be cleared even for a customer that has no
            // region to match.
            if (self->initSSQorNot())
                self->initSSQWithLbsArray();
            self->showRegion();
            if (UITableView* table = self->tableView())
                table->reloadData();
        },
        // A failed request keeps the list the form has; the region row asks
        // again while it is empty.
        [](const std::optional<Error>&) {}, this);
}

// True for a named customer whose State is a number other than 0. An empty State, "0" and text
// that is no number all read as 0 and count as no region.
bool ZQCustomerViewController::initSSQorNot() const
{
    return !customerForEdit_->Name().isEmpty() && customerForEdit_->State().toInt() != 0;
}

// Turns the customer's keys into nodes, each level searched only inside the one above. All three
// are cleared first, so a key that is not in the tree leaves its level and those below it null
// instead of keeping an older choice.
void ZQCustomerViewController::initSSQWithLbsArray()
{
    province_.reset();
    city_.reset();
    area_.reset();
    for (const QVariant& element : lbsArray_) {
        const auto province = recordCast<ProvinceModel>(element);
        if (!province || province->key() != customerForEdit_->State())
            continue;
        province_ = province;
        // city_ is assigned inside the condition: an unknown city sets it to null and skips the
        // district search.
        if ((city_ = nodeWithKey<CityModel>(province->sub(), customerForEdit_->City())) && cityHasDistricts(city_))
            area_ = nodeWithKey<AreaModel>(city_->sub(), customerForEdit_->District());
        break;
    }
}

bool ZQCustomerViewController::cityHasDistricts(const std::shared_ptr<CityModel>& city)
{
    return city && city->sub() && !city->sub()->isEmpty();
}

QString ZQCustomerViewController::regionText(const std::shared_ptr<ProvinceModel>& province,
                                             const std::shared_ptr<CityModel>& city,
                                             const std::shared_ptr<AreaModel>& area)
{
    // A region is shown only whole: a missing level is not printed as empty.
    // A city without districts in the tree is whole by itself.
    if (!province || !city || province->value().isEmpty() || city->value().isEmpty())
        return {};
    if (!cityHasDistricts(city)) {
        // A city that bears its province's name is printed once: 北京 and 北京 give 北京.
        if (province->value() == city->value())
            return city->value();
        return QStringLiteral("%1 %2").arg(province->value(), city->value());
    }
    // A city that has districts needs one chosen; until then the text is empty although province
    // and city are known.
    if (!area || area->value().isEmpty())
        return {};
    // The same rule with a district: 北京, 北京 and 海淀区 give "北京 海淀区", while 浙江, 杭州 and 西湖区 are
    // printed in full.
    if (province->value() == city->value())
        return QStringLiteral("%1 %2").arg(city->value(), area->value());
    return QStringLiteral("%1 %2 %3").arg(province->value(), city->value(), area->value());
}

// Empty means the region is not whole. postedCustomer counts on it: a text here guarantees that
// province_ and city_ are set, while area_ may still be null.
QString ZQCustomerViewController::lbsLabelText() const { return regionText(province_, city_, area_); }

void ZQCustomerViewController::showRegion()
{
    if (auto* cell = rowCell(4))
        cell->field()->setText(lbsLabelText());
}

// --- The picker ------------------------------------------------------------------------

void ZQCustomerViewController::selectSSQ()
{
    view()->endEditing(true);
    // With no list there is nothing to pick from. The reply fills the list but does not open the
    // picker, so the row has to be tapped again.
    if (lbsArray_.isEmpty()) {
        feachLbsArray();
        return;
    }
    // One picker at a time: the cover stays set until dismissSSQPickerBkView clears it.
    if (ssqCover_)
        return;
    auto* cover = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), view()->bounds().height()));
    cover->setTag(kRegionCoverTag);
    cover->setBackgroundColor(kCoverColor);
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { dismissSSQPickerBkView(); });
    tap->setDelegate(this);
    cover->addGestureRecognizer(tap);
    view()->addSubview(cover);
    cover->show();
    ssqCover_ = cover;
    ssqPicker_ = new ZQSSQPicker(QStringLiteral("选择省市区"), lbsArray_, this);
    ssqPicker_->showInView(cover);
}

ZQSSQPicker* ZQCustomerViewController::ssqPicker() const { return ssqPicker_.data(); }

// The picker is shown inside the cover, so touches on it would otherwise count as taps on the
// cover too.
bool ZQCustomerViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer,
                                                                   const UITouch& touch)
{
    // Only the dimmed area closes the picker, not a touch on the picker itself.
    return touch.view == recognizer->view();
}

// Serves both ways out, the tap on the cover and the picker's buttons. Clearing ssqCover_ is what
// lets selectSSQ open a picker again.
void ZQCustomerViewController::dismissSSQPickerBkView()
{
    if (ssqCover_)
        ssqCover_->removeFromSuperview();
    ssqCover_.clear();
    ssqPicker_.clear();
}

void ZQCustomerViewController::actionSheet(UIActionSheet* actionSheet, int buttonIndex)
{
    auto* picker = qobject_cast<ZQSSQPicker*>(actionSheet);
    // Other sheets, and a picker that is not the current one, are ignored.
    if (!picker || picker != ssqPicker_)
        return;
    dismissSSQPickerBkView();
    if (buttonIndex == ZQSSQPicker::kCancelIndex)
        return;
    // The three levels are taken together, so a new province does not stand beside an old city.
    // Cancel has returned above and keeps the former region.
    province_ = picker->selectProvince();
    city_ = picker->selectCity();
    area_ = picker->selectArea();
    showRegion();
}

// --- The coordinate --------------------------------------------------------------------

void ZQCustomerViewController::createLocation()
{
    // The place search is made within a city, so one must be chosen first.
    if (!city_ || city_->value().isEmpty()) {
        (new CustomAlertView(QString(), QStringLiteral("请先填写\"地区\"字段")))->show();
        return;
    }
    getLocationList();
}

void ZQCustomerViewController::getLocationList()
{
    if (!city_)
        return;
    view()->endEditing(true);
    const QString district = area_ ? area_->value() : QString();
    // The address placeholder is no address: the region's name is searched then.
    QString search;
    if (auto* cell = rowCell(5))
        search = cell->field()->text();
    // With no address, 杭州 and 西湖区 search for 西湖区; without a district the search is for 杭州.
    if (search.isEmpty() || search == kNoAddress)
        search = district.isEmpty() ? city_->value() : district;
    auto param = std::make_shared<ZQLBSListParam>();
    param->setCity(city_->value());
    if (area_)
        param->setDistrict(district);
    param->setSearch(search);
    param->setPage(QStringLiteral("1"));
    locationSearch_ = search;
    HudToast::showMessage(QStringLiteral("加载中..."), view());
    QPointer<ZQCustomerViewController> self(this);
    ZQCRMTool::getTarnLBSListWithParam(
        param,
        [self](const QVariant& result) {
            if (!self)
                return;
            HudToast::hideHUDForView(self->view());
            const auto places = recordCast<ZQLBSListResult>(result);
            // A reply of another type, one without a list and one with an empty list all lead to
            // the offer to mark the place by hand.
            if (!places || !places->list() || places->list()->isEmpty()) {
                self->showGetLocationByHand();
                return;
            }
            self->openLocationSetter(places);
        },
        [self](const std::optional<Error>&) {
            if (self)
                HudToast::hideHUDForView(self->view());
        },
        this);
}

void ZQCustomerViewController::showGetLocationByHand()
{
    QPointer<ZQCustomerViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("根据已填写内容未搜索到相应坐标，是否进入地图手动标记？"),
                               QStringLiteral("重新填写"), {QStringLiteral("好的")}, [self](int index) {
                                   // Index 1 is the agreeing button; the setter then opens without
                                   // places.
                                   if (self && index == 1)
                                       self->openLocationSetter(nullptr);
                               });
}
