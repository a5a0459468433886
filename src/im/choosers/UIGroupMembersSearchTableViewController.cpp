#include "im/choosers/UIGroupMembersSearchTableViewController.h"

#include "im/client/AUserService.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UINavigationController.h"

#include <QPointer>

namespace {

constexpr double kRowHeight = 50;
const QString kCellIdentifier = QStringLiteral("memberCell");

// The member list of a reply: the list itself, or under "data" or "list".
QVariantList memberList(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    const QVariantMap map = value.toMap();
    for (const char* key : {"list", "data"}) {
        const QVariant inner = map.value(QString::fromLatin1(key));
        if (inner.isValid())
            return memberList(inner);
    }
    return {};
}

} // namespace

UIGroupMembersSearchTableViewController::UIGroupMembersSearchTableViewController(QObject* parent)
    : UITableViewController(UITableView::Style::Plain, parent)
{
}

UIGroupMembersSearchTableViewController::~UIGroupMembersSearchTableViewController() = default;

void UIGroupMembersSearchTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    navigationItem()->setTitle(showTitle);
    navigationItem()->setLeftBarButtonItem(new UIBarButtonItem(QStringLiteral("取消"),
                                                               UIBarButtonItem::ItemStyle::Plain, this,
                                                               [this] { finish({}); }));
    loadMembers();
}

void UIGroupMembersSearchTableViewController::loadMembers()
{
    QPointer<UIGroupMembersSearchTableViewController> self(this);
    AUserService::userBaseInfoListInGroup(
        groupId,
        [self](const QVariant& value) {
            if (!self)
                return;
            self->members_ = memberList(value);
            self->tableView()->reloadData();
        },
        nullptr);
}

int UIGroupMembersSearchTableViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(members_.size());
}

double UIGroupMembersSearchTableViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

UITableViewCell* UIGroupMembersSearchTableViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                               const IndexPath& indexPath)
{
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kCellIdentifier);
    cell->textLabel()->setFont(Style::systemFont(16));
    cell->textLabel()->setText(NSMutableArrayAddMember::getMemberName(members_.value(indexPath.row).toMap()));
    return cell;
}

void UIGroupMembersSearchTableViewController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.row < members_.size())
        finish({members_.at(indexPath.row)});
}

// Dismisses first; the callback follows once the chooser has gone.
void UIGroupMembersSearchTableViewController::finish(const QVariantList& chosen)
{
    if (finished_)
        return;
    finished_ = true;
    auto callback = onChoose;
    UIViewController* shown = navigationController() ? static_cast<UIViewController*>(navigationController()) : this;
    shown->dismissViewController(true, [callback, chosen] {
        if (callback)
            callback(chosen);
    });
}
