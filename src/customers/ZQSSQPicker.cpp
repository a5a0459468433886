/*
 * Keeps three linked lists, provinces, cities and areas, and feeds them to one picker view as its
 * data source and delegate. A turned wheel arrives in didSelectRow, which calls chooseProvince,
 * chooseCity or chooseArea; the first two refill the next list and call the next method down, so a
 * higher choice settles the lower ones too. The chosen nodes and the names in locate_ are updated
 * there, and showLocate writes the names into the title. Both buttons end in hideAndReport.
 * buildPanel has to run before anything touches the wheels or the title.
 */
#include "customers/ZQSSQPicker.h"

#include "foundation/Dispatch.h"
#include "records/ProvinceModel.h"
#include "toolkit/data/PropertyList.h"
#include "toolkit/data/SandboxFile.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

namespace {

constexpr double kBarHeight = 44;
constexpr double kButtonWidth = 60;
constexpr double kFontSize = 15;
constexpr double kSlideSeconds = 0.3;
constexpr int kRemoveAfterMs = 300;
const QString kResourceFolder = QStringLiteral("data");

template <typename Node>
std::shared_ptr<Node> nodeAt(const QVariantList& list, int row)
{
    // A row outside the list gives null, so the choose methods can ask for row 0 of an empty list
    // and simply end up with no choice.
    return row >= 0 && row < list.size() ? recordCast<Node>(list.at(row)) : nullptr;
}

// A node without a list below it counts as having an empty one, as with the resource list's
// cities, which get no sub list.
QVariantList subOf(const ListPtr& sub) { return sub ? *sub : QVariantList(); }

template <typename Node>
QString valueOf(const std::shared_ptr<Node>& node)
{
    return node ? node->value() : QString();
}

} // namespace

// Shared base of the two public constructors. It creates no wheels, labels or buttons, so both
// call buildPanel first.
ZQSSQPicker::ZQSSQPicker(UIActionSheetDelegate* delegate) : UIActionSheet(QString(), delegate, {}, {}, {})
{
    setBackgroundColor(Style::whiteColor());
}

ZQSSQPicker::ZQSSQPicker(const QString& title, const QVariantList& lbsArray, UIActionSheetDelegate* delegate)
    : ZQSSQPicker(delegate)
{
    buildPanel(title);
    provinces_ = lbsArray;
    // Needed for the province wheel: chooseProvince reloads only the second and third wheels.
    locatePicker_->reloadAllComponents();
    chooseProvince(0);
    // Replaces the given title with the names of the first rows.
    showLocate();
}

ZQSSQPicker::ZQSSQPicker(const QString& title, UIActionSheetDelegate* delegate) : ZQSSQPicker(delegate)
{
    buildPanel(title);
    provinces_ = provincesOfResourceList();
    const auto first = nodeAt<ProvinceModel>(provinces_, 0);
    // Filled by hand instead of through chooseProvince, so that locate_ holds the first names
    // while selectProvince and selectCity stay null and the title is left alone.
    cities_ = first ? subOf(first->sub()) : QVariantList();
    locate_.province = valueOf(first);
    locate_.city = valueOf(nodeAt<CityModel>(cities_, 0));
    locatePicker_->reloadAllComponents();
}

ZQSSQPicker::~ZQSSQPicker() = default;

QVariantList ZQSSQPicker::provincesOfResourceList()
{
    const std::optional<QByteArray> bytes =
        SandboxFile::GetDataForResource(QString::fromLatin1(kResourceList), kResourceFolder);
    if (!bytes)
        return {};
    QVariantList provinces;
    for (const QVariant& entry : PropertyList::fromXmlData(*bytes).toList()) {
        const QVariantMap state = entry.toMap();
        const QString name = state.value(QStringLiteral("State")).toString();
        if (name.isEmpty())
            continue;
        auto province = std::make_shared<ProvinceModel>();
        province->setKey(name);
        province->setValue(name);
        ListPtr cities = ZQRecord::newList();
        for (const QVariant& cityEntry : state.value(QStringLiteral("Cities")).toList()) {
            const QString cityName = cityEntry.toMap().value(QStringLiteral("city")).toString();
            if (cityName.isEmpty())
                continue;
            auto city = std::make_shared<CityModel>();
            city->setKey(cityName);
            city->setValue(cityName);
            cities->append(recordVariant(city));
        }
        // A province without usable cities gets an empty list rather than none, and still shows up
        // in the first wheel.
        province->setSub(cities);
        provinces.append(recordVariant(province));
    }
    return provinces;
}

void ZQSSQPicker::buildPanel(const QString& title)
{
    titleLabel_ = new UILabel(this);
    titleLabel_->setText(title);
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setFont(Style::systemFont(kFontSize));
    titleLabel_->setTextColor(Style::titleColor());
    cancelButton_ = new UIButton(this);
    cancelButton_->setTag(kCancelTag);
    cancelButton_->setTitle(QStringLiteral("取消"));
    cancelButton_->setTitleColor(Style::titleColor());
    cancelButton_->addTarget(this, [this] { cancel(); }, UIControl::TouchUpInside);
    locateButton_ = new UIButton(this);
    locateButton_->setTag(kLocateTag);
    locateButton_->setTitle(QStringLiteral("完成"));
    locateButton_->setTitleColor(Style::themeColor());
    // The argument picks the overload: locate() without one is the getter for the chosen names.
    locateButton_->addTarget(this, [this] { locate(nullptr); }, UIControl::TouchUpInside);
    locatePicker_ = new UIPickerView(this);
    locatePicker_->setDataSource(this);
    locatePicker_->setDelegate(this);
}

void ZQSSQPicker::layoutSubviews()
{
    UIActionSheet::layoutSubviews();
    const double width = bounds().width();
    cancelButton_->setFrame(QRectF(0, 0, kButtonWidth, kBarHeight));
    locateButton_->setFrame(QRectF(width - kButtonWidth, 0, kButtonWidth, kBarHeight));
    // The title takes what the buttons leave: at a width of 375 it is 375 - 2 * 60 = 255 wide. At
    // the full panel height of 260 the wheels below get 260 - 44 = 216.
    titleLabel_->setFrame(QRectF(kButtonWidth, 0, width - 2 * kButtonWidth, kBarHeight));
    locatePicker_->setFrame(QRectF(0, kBarHeight, width, bounds().height() - kBarHeight));
}

void ZQSSQPicker::showInView(UIView* view)
{
    if (!view)
        return;
    const double height = kPanelHeight;
    setAlpha(1);
    // In a view 667 high the panel starts at 667 - 260 = 407, flush with the lower edge.
    setFrame(QRectF(0, view->bounds().height() - height, view->bounds().width(), height));
    view->addSubview(this);
    show();
    UIView::transition(this, kSlideSeconds, UIView::TransitionPushFromTop, [] {});
}

void ZQSSQPicker::cancel(UIButton*) { hideAndReport(kCancelIndex); }

void ZQSSQPicker::locate(UIButton*) { hideAndReport(kLocateIndex); }

void ZQSSQPicker::hideAndReport(int buttonIndex)
{
    // Only the first press counts. A second one during the slide, on either button, would
    // otherwise report to the delegate twice.
    if (hiding_)
        return;
    hiding_ = true;
    UIView::transition(this, kSlideSeconds, UIView::TransitionPushFromBottom, [this] { setAlpha(0); });
    // The wait matches the 0.3 s slide, so the panel stays in its view until the movement is over.
    // The delegate below is called without waiting for it.
    Dispatch::after(kRemoveAfterMs, this, [this] { removeFromSuperview(); });
    if (UIActionSheetDelegate* target = delegate())
        target->actionSheet(this, buttonIndex);
}

void ZQSSQPicker::touchesEnded(const UITouch&)
{
    // The panel is no sheet over the screen: a touch on it chooses nothing.
}

const QVariantList& ZQSSQPicker::column(int component) const
{
    switch (component) {
    case 0:
        return provinces_;
    case 1:
        return cities_;
    // Any other number lands on the areas, so callers check for 0 to 2 first.
    default:
        return areas_;
    }
}

int ZQSSQPicker::numberOfComponentsInPickerView(UIPickerView*) { return 3; }

int ZQSSQPicker::numberOfRowsInComponent(UIPickerView*, int component)
{
    return component >= 0 && component < 3 ? int(column(component).size()) : 0;
}

QString ZQSSQPicker::titleForRow(UIPickerView*, int row, int component)
{
    if (component < 0 || component >= 3)
        return {};
    const QVariantList& list = column(component);
    if (row < 0 || row >= list.size())
        return {};
    // Every level's node has a `value`, the name shown.
    const RecordPtr node = variantRecord(list.at(row));
    // Reading the value as a property of the record spares a cast to the province, city or area
    // type, so one path serves all three wheels.
    return node ? node->property("value").toString() : QString();
}

void ZQSSQPicker::didSelectRow(UIPickerView*, int row, int component)
{
    switch (component) {
    case 0:
        chooseProvince(row);
        break;
    case 1:
        chooseCity(row);
        break;
    case 2:
        chooseArea(row);
        break;
    default:
        // Returns before showLocate, so an unknown wheel leaves choice and title as they were.
        return;
    }
    showLocate();
}

void ZQSSQPicker::chooseProvince(int row)
{
    selectProvince_ = nodeAt<ProvinceModel>(provinces_, row);
    locate_.province = valueOf(selectProvince_);
    // The new list must be in place before the reload, because the wheel asks
    // numberOfRowsInComponent and titleForRow, which read cities_.
    cities_ = selectProvince_ ? subOf(selectProvince_->sub()) : QVariantList();
    locatePicker_->selectRow(0, 1, false);
    locatePicker_->reloadComponent(1);
    // Carries the change down: picking province row 2 selects its city row 0 and that city's area
    // row 0. If the province has no cities, city and district become null nodes with empty names,
    // so nothing of the former province remains.
    chooseCity(0);
}

void ZQSSQPicker::chooseCity(int row)
{
    selectCity_ = nodeAt<CityModel>(cities_, row);
    locate_.city = valueOf(selectCity_);
    areas_ = selectCity_ ? subOf(selectCity_->sub()) : QVariantList();
    locatePicker_->selectRow(0, 2, false);
    locatePicker_->reloadComponent(2);
    chooseArea(0);
}

void ZQSSQPicker::chooseArea(int row)
{
    selectArea_ = nodeAt<AreaModel>(areas_, row);
    locate_.district = valueOf(selectArea_);
}

void ZQSSQPicker::showLocate()
{
    // A level without a node (no districts) is left out, not printed empty.
    QStringList names{locate_.province, locate_.city, locate_.district};
    // Qt treats null and empty strings as equal, so both kinds are dropped: "A", "B" and an empty
    // district give "A B" without a trailing space.
    names.removeAll(QString());
    titleLabel_->setText(names.join(QLatin1Char(' ')));
}
