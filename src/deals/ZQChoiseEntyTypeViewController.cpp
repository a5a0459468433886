/*
 * Shows one of four built-in value lists and reports the picked value through a callback. pushOn
 * sets the kind, the current text and the callback before the push, and dataInit turns the kind's
 * table into rows of texts and looks for the row to mark. From then on iAllArray_ holds what the
 * cells display and selectNum_ the marked row, and the two must change together. Pressing a row
 * moves the mark, while selecting a row or going back hands the remembered row over and then
 * closes the picker.
 */
#include "deals/ZQChoiseEntyTypeViewController.h"

#include "deals/ZQChoiseEntyTypeCell.h"
#include "foundation/Dispatch.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQChoiseEntyTypeViewController::kResourceName),
    []() -> UIViewController* { return new ZQChoiseEntyTypeViewController; });

constexpr double kRowHeight = 47;
constexpr int kDeselectDelayMs = 500;

struct Value {
    const char* image;
    QString text;
};

struct Kind {
    QString title;
    // A value's position decides the row number handed back, so a value inserted in the middle
    // shifts the numbers of those after it.
    QList<Value> values;
    // Empty: the code is the row number; otherwise every row's code.
    QString code;
};

// Built on the first call and kept for the life of the program. The position in the list is the
// kind number, so the order of the entries must stay as callers know it.
const QList<Kind>& kinds()
{
    static const QList<Kind> all{
        {QStringLiteral("生意来源"),
         {{"list_img_9", QStringLiteral("独立开发")},
          {"list_img_10", QStringLiteral("来电咨询")},
          {"list_img_11", QStringLiteral("客户介绍")},
          {"list_img_12", QStringLiteral("促销活动")},
          {"list_img_13", QStringLiteral("会议销售")},
          {"list_img_21", QStringLiteral("搜索引擎")},
          {"list_img_22", QStringLiteral("互联网广告")},
          {"list_img_18", QStringLiteral("平面媒体广告")},
          {"list_img_19", QStringLiteral("电视媒体广告")},
          {"list_img_20", QStringLiteral("其他广告")}},
         QStringLiteral("1001")},
        {QStringLiteral("角色关系"),
         {{"list_img_45", QStringLiteral("普通人")},
          {"list_img_46", QStringLiteral("决策者")},
          {"list_img_47", QStringLiteral("项目决策者")},
          {"list_img_48", QStringLiteral("商务谈判决策者")},
          {"list_img_49", QStringLiteral("产品技术决策者")},
          {"list_img_50", QStringLiteral("财务决策者")},
          {"list_img_51", QStringLiteral("项目使用者")},
          {"list_img_52", QStringLiteral("影响意见人")}},
         QStringLiteral("1001")},
        {QStringLiteral("亲密程度"),
         {{"pic_img_15", QStringLiteral("无")},
          {"pic_img_16", QStringLiteral("浅表相识")},
          {"pic_img_17", QStringLiteral("普通关系")},
          {"pic_img_18", QStringLiteral("朋友关系")},
          {"pic_img_19", QStringLiteral("密友关系")}},
         QStringLiteral("1001")},
        {QStringLiteral("客户级别"),
         {{"list_img_23", QStringLiteral("无")},
          {"list_img_24", QStringLiteral("小型客户")},
          {"list_img_25", QStringLiteral("中型客户")},
          {"list_img_26", QStringLiteral("大型客户")},
          {"list_img_27", QStringLiteral("VIP客户")}},
         QString()},
    };
    return all;
}

const QString kMarked = QStringLiteral("1");
const QString kUnmarked = QStringLiteral("0");

} // namespace

ZQChoiseEntyTypeViewController::ZQChoiseEntyTypeViewController(QObject* parent)
    : ZQListViewController(parent)
{
}

ZQChoiseEntyTypeViewController::~ZQChoiseEntyTypeViewController() = default;

QString ZQChoiseEntyTypeViewController::titleOfKind(quint64 kind)
{
    // The comparison is made in quint64 before the cast to int, so a very large kind cannot shrink
    // into a valid index. Kind 4 already gives the empty string.
    return kind < quint64(kinds().size()) ? kinds().at(int(kind)).title : QString();
}

void ZQChoiseEntyTypeViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), QStringLiteral("nav_img_1_h"), [this] { back(); });
    dataInit();
}

void ZQChoiseEntyTypeViewController::dataInit()
{
    UITableView* table = tableView();
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(table);
    setTitle(titleOfKind(iChoiseEntyType));
    // Starting from an empty list lets dataInit run again without doubling the rows.
    iAllArray_.clear();
    if (iChoiseEntyType < quint64(kinds().size())) {
        const Kind& kind = kinds().at(int(iChoiseEntyType));
        for (int i = 0; i < kind.values.size(); ++i) {
            const Value& value = kind.values.at(i);
            // For kind 3 the code is empty, so "大型客户" at i = 3 gets the code "4". The other three
            // kinds give "1001" to every row.
            iAllArray_.append({QString::fromLatin1(value.image), value.text, kUnmarked,
                               kind.code.isEmpty() ? QString::number(i + 1) : kind.code});
        }
    }
    // The first row with the current value's text is marked and remembered.
    selectNum_ = int(iAllArray_.size());
    // Without a current text, or with one that matches no row, selectNum_ stays equal to the
    // number of rows, which stands for no choice.
    if (!iShowText.isEmpty())
        for (int i = 0; i < iAllArray_.size(); ++i)
            if (iAllArray_.at(i).at(1) == iShowText) {
                iAllArray_[i][2] = kMarked;
                selectNum_ = i;
                break;
            }
    table->reloadData();
}

void ZQChoiseEntyTypeViewController::back()
{
    // The remembered row is handed back even if the user touched nothing. The callback runs before
    // the pop, while the picker is still on the navigation stack.
    if (selectNum_ < iAllArray_.size())
        hand(selectNum_);
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void ZQChoiseEntyTypeViewController::hand(int row)
{
    if (backSelectData) {
        // The row must be a valid index, and both callers check that first. Row 2 of kind 0 is
        // reported as "客户介绍", 3 and "1001".
        const QStringList& entry = iAllArray_.at(row);
        backSelectData(entry.at(1), row + 1, entry.at(3));
    }
}

int ZQChoiseEntyTypeViewController::numberOfRowsInSection(UITableView*, int) { return int(iAllArray_.size()); }

double ZQChoiseEntyTypeViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQChoiseEntyTypeViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString reuse = QString::fromLatin1(ZQChoiseEntyTypeCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQChoiseEntyTypeCell*>(table->dequeueReusableCellWithIdentifier(reuse));
    // A cell comes from the reuse pool if there is one, then from the registered resource. The
    // plain cell below is the last resort, so the table still gets a cell when neither works.
    if (!cell)
        cell = ZQChoiseEntyTypeCell::load();
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default, reuse);
    // Replaces the #f7f7f7 that the cell's constructor chose with this list's own pressed colour.
    if (UIView* pressed = cell->selectedBackgroundView())
        pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    // value() gives an empty list for a row out of range, and the cell ignores an empty list.
    cell->cellForDataSource(iAllArray_.value(indexPath.row));
    // canClicked starts as false, so a picker made without pushOn shows rows that do not react
    // until the flag is set.
    cell->setUserInteractionEnabled(canClicked);
    return cell;
}

bool ZQChoiseEntyTypeViewController::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&) { return true; }

void ZQChoiseEntyTypeViewController::didHighlightRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= iAllArray_.size())
        return;
    // The mark follows the finger, also when the touch turns into a scroll.
    if (selectNum_ < iAllArray_.size()) {
        // The old mark is cleared before the new one is set. Pressing the row that is already
        // marked therefore sets it to "0" here and back to "1" below, and it ends up marked.
        iAllArray_[selectNum_][2] = kUnmarked;
        if (auto* old = qobject_cast<ZQChoiseEntyTypeCell*>(table->cellForRowAtIndexPath(IndexPath{0, selectNum_})))
            old->iSelectPic()->setHighlighted(false);
    }
    if (auto* cell = qobject_cast<ZQChoiseEntyTypeCell*>(table->cellForRowAtIndexPath(indexPath)))
        cell->iSelectPic()->setHighlighted(true);
    // The data has to change along with the visible cell, because a row that scrolls out and back
    // is filled again from iAllArray_. The row index was checked above.
    iAllArray_[row][2] = kMarked;
    iShowText = iAllArray_.at(row).at(1);
    selectNum_ = row;
}

void ZQChoiseEntyTypeViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= iAllArray_.size())
        return;
    selectNum_ = row;
    hand(row);
    // The pop below can destroy the table before the delay is over, so the delayed step holds a
    // guarded pointer and does nothing once the table is gone.
    QPointer<UITableView> list(table);
    Dispatch::after(kDeselectDelayMs, table, [list, indexPath] {
        if (list)
            list->deselectRowAtIndexPath(indexPath, false);
    });
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

ZQChoiseEntyTypeViewController* ZQChoiseEntyTypeViewController::pushOn(UINavigationController* navigation, quint64 kind,
                                                                       const QString& shown, BackSelectData chosen)
{
    if (!navigation)
        return nullptr;
    auto* picker = ResourceRegistry::shared().make<ZQChoiseEntyTypeViewController>();
    if (!picker)
        return nullptr;
    // These fields must be set before the push, since viewDidLoad calls dataInit, which reads the
    // kind and the shown text.
    picker->iChoiseEntyType = kind;
    picker->iShowText = shown;
    picker->canClicked = true;
    picker->backSelectData = std::move(chosen);
    navigation->pushViewController(picker, true);
    return picker;
}
