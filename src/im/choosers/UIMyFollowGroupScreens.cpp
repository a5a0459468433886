// The two follow-group screens the choosers open or return to.
#include "im/choosers/UIMyGroupMembersViewController.h"
#include "im/choosers/UIMyGroupViewController.h"

#include "im/store/NSMutableArrayAddMember.h"
#include "ui/ResourceRegistry.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const ResourceRegistry::StoryboardRegistration kMyGroupsRegistration(
    QString::fromLatin1(UIMyGroupViewController::kStoryboard), QString::fromLatin1(UIMyGroupViewController::kIdentifier),
    [] { return new UIMyGroupViewController; });
const ResourceRegistry::StoryboardRegistration kMyGroupMembersRegistration(
    QString::fromLatin1(UIMyGroupMembersViewController::kStoryboard),
    QString::fromLatin1(UIMyGroupMembersViewController::kIdentifier), [] { return new UIMyGroupMembersViewController; });

const QString kFollowMemberRow = QStringLiteral("followMember");

} // namespace

UIMyGroupViewController::UIMyGroupViewController(QObject* parent) : UIMainTableViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIMyGroupViewController::~UIMyGroupViewController() = default;

bool UIMyGroupViewController::prevInit()
{
    showTitle = QString::fromUtf8(kTitle);
    return UIMainTableViewController::prevInit();
}

UIMyGroupMembersViewController::UIMyGroupMembersViewController(QObject* parent) : UIMainTableViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIMyGroupMembersViewController::~UIMyGroupMembersViewController() = default;

double UIMyGroupMembersViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return 44; }

UITableViewCell* UIMyGroupMembersViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (!dataArray || dataArray->isEmpty())
        return UIMainTableViewController::cellForRowAtIndexPath(table, indexPath);
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kFollowMemberRow);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kFollowMemberRow);
    cell->textLabel()->setText(NSMutableArrayAddMember::getMemberName(dataArray->value(indexPath.row).toMap()));
    return cell;
}
