#include "pickers/ZQSDeptContactViewController.h"

#include "crm/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "toolkit/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIActionSheet.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQSDeptContactViewController::kResourceName),
                                                         [] { return new ZQSDeptContactViewController; });

constexpr double kRowHeight = 50;
const QString kCellId = QStringLiteral("ZQSDeptContactCell");

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

ZQSDeptContactViewController::ZQSDeptContactViewController(QObject* parent) : ZQListViewController(parent) {}

ZQSDeptContactViewController::~ZQSDeptContactViewController() = default;

void ZQSDeptContactViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    if (deptID_.isEmpty() || deptID_ == QLatin1String("0"))
        navigationItem()->setTitle(text("我的部门"));
    hideExtraCellLineForTableView(tableView());
    loadMembers();
}

void ZQSDeptContactViewController::loadMembers()
{
    auto param = std::make_shared<ZQDeptParamModel>();
    param->setDeptID(deptID_.isEmpty() ? QStringLiteral("0") : deptID_);
    QPointer<ProgressHUD> hud = HudToast::showMessage(text("加载中..."));
    QPointer<ZQSDeptContactViewController> self(this);
    const auto hide = [hud] {
        if (hud)
            hud->hide(true);
    };
    ZQCRMTool::getUsersAndSubDeptsByDeptID(
        param,
        [self, hide](const QVariant& result) {
            hide();
            const auto reply = recordCast<ZQDeptContactResultModel>(result);
            if (!self || !reply)
                return;
            const std::shared_ptr<QVariantList> rows = self->dataArray();
            rows->clear();
            if (const ListPtr depts = reply->depts())
                rows->append(*depts);
            if (const ListPtr users = reply->users(); users && !self->cannotSelectContact_)
                rows->append(*users);
            self->tableView()->reloadData();
        },
        [hide](const std::optional<Error>&) { hide(); }, this);
}

int ZQSDeptContactViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double ZQSDeptContactViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQSDeptContactViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kCellId);
    const RecordPtr entry = variantRecord(dataArray()->value(indexPath.row));
    const bool isDept = qobject_cast<ZQDeptModel*>(entry.get()) != nullptr;
    cell->textLabel()->setText(entry ? entry->property("Name").toString() : QString());
    cell->setAccessoryType(isDept ? UITableViewCell::AccessoryType::DisclosureIndicator
                                  : UITableViewCell::AccessoryType::None);
    return cell;
}

void ZQSDeptContactViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const RecordPtr entry = variantRecord(dataArray()->value(indexPath.row));
    if (!entry)
        return;
    const QString id = entry->property("ID").toString();
    const QString name = entry->property("Name").toString();
    if (qobject_cast<ZQDeptModel*>(entry.get())) {
        askSubordinates(id, name);
        return;
    }
    auto choice = std::make_shared<ZQFrontPageParamSubModel>();
    choice->setType(QStringLiteral("1"));
    choice->setID(id);
    choice->setName(name);
    chooseSub(choice);
}

void ZQSDeptContactViewController::askSubordinates(const QString& deptId, const QString& name)
{
    QPointer<ZQSDeptContactViewController> self(this);
    UIActionSheet::showInView(view(), QString(), text("取消"), QString(),
                              {text("包含下属部门"), text("不包含下属部门")},
                              [self, deptId, name](int buttonIndex) {
                                  if (!self || (buttonIndex != 0 && buttonIndex != 1))
                                      return;
                                  auto choice = std::make_shared<ZQFrontPageParamSubModel>();
                                  choice->setType(buttonIndex == 0 ? QStringLiteral("3") : QStringLiteral("2"));
                                  choice->setID(deptId);
                                  choice->setName(name);
                                  self->chooseSub(choice);
                              });
}

void ZQSDeptContactViewController::chooseSub(const std::shared_ptr<ZQFrontPageParamSubModel>& choice)
{
    // The block may close this picker; keep it until the call is over.
    const SelectSubBlock block = selectSubBlock_;
    if (UINavigationController* navigation = navigationController()) {
        // Back to the picker's first level: the first picker screen of this run.
        UIViewController* first = this;
        const QList<UIViewController*> stack = navigation->viewControllers();
        for (int i = static_cast<int>(stack.indexOf(this)) - 1; i >= 0; --i) {
            if (!qobject_cast<ZQSDeptContactViewController*>(stack.at(i)))
                break;
            first = stack.at(i);
        }
        if (navigation->topViewController() != first)
            navigation->popToViewController(first, false);
    }
    if (block)
        block(choice);
}
