// The team member list: loading through the database cache, the sections and the choice.
#include "im/choosers/UIGroupMembersTableViewController.h"

#include "foundation/AppConfig.h"
#include "im/choosers/UIABContactsViewController.h"
#include "im/client/AUserService.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtil.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "server/ChineseString.h"
#include "server/NSStringPinyin.h"
#include "server/ZQUtilities.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/text/PinyinSections.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace {

// Registering and dequeuing both use this one string; they must agree for a cell to be found.
const QString kRowId = QString::fromLatin1(UIGroupMembersTableViewController::kRowIdentifier);

QString text(const QVariant& value) { return BaseModel::textValue(value); }

} // namespace

UIGroupMembersTableViewController::UIGroupMembersTableViewController(QObject* parent) : PinyinSectionedList(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIGroupMembersTableViewController::~UIGroupMembersTableViewController() = default;

// The flag is set, read and cleared through this key, so all three meet the same entry. Without a
// database the bare table name is used, which gives "<imRoot>/table_user_types".
QString UIGroupMembersTableViewController::cacheKey()
{
    const QString table = QStringLiteral("table_user_types");
    const QString name = DBUtil::sharedDB() ? DBUtil::getTableName(table) : table;
    return QStringLiteral("%1/%2").arg(AppConfig::shared().imRoot(), name);
}

QVariantMap UIGroupMembersTableViewController::teamMember(const QVariantMap& member, qint64 groupId)
{
    const QString name = text(member.value(QStringLiteral("name")));
    // loadDataInner drops the empty map, so a nameless member is neither stored nor shown.
    if (name.isEmpty())
        return {};
    QVariantMap out = member;
    const auto keys = NSStringPinyin::chineseString(name);
    // When no pinyin comes back the name itself stands in: "Ann" is kept with pinyin "Ann" and
    // short pinyin "ANN".
    out.insert(QStringLiteral("pinyin"), keys ? text(keys->string()) : name);
    out.insert(QStringLiteral("shortpinyin"), keys ? text(keys->pinYin()) : name.toUpper());
    // The same pair, type and team, is what loadUsersByType is asked for when the members are read
    // back.
    out.insert(QStringLiteral("typeid"), kTeamType);
    out.insert(QStringLiteral("typevalue"), groupId);
    return out;
}

bool UIGroupMembersTableViewController::prevInit()
{
    UIMainViewController::prevInit();
    // A list handed in by the opener is kept and grows in place by `selectedMembers`. This has to
    // happen before the first load, because processDatas marks the rows by looking in `members`.
    if (!members)
        members = std::make_shared<QVariantList>();
    for (const QVariant& entry : selectedMembers)
        members->append(entry);
    arrayOfCharacters.clear();
    if (showTitle.isEmpty())
        showTitle = QString::fromUtf8(kDefaultTitle);
    QPointer<UIGroupMembersTableViewController> self(this);
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemNav::initWithTitle(QStringLiteral("取消"), this, [self] {
        if (self)
            self->cancelChoose();
    }));
    return true;
}

void UIGroupMembersTableViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    // The table is used on the next line, so the views must be built first. The first load then
    // calls loadDataInner directly, past any loadData override.
    initView();
    tableView()->setSectionIndexColor(QColor(0, 125, 220));
    loadDataInner();
}

void UIGroupMembersTableViewController::initTableView()
{
    UIMainViewController::initTableView();
    tableView()->registerClass<UIChooseMembersCell>(kRowId);
    tableView()->setSeparatorStyle(UITableView::SeparatorStyle::None);
}

void UIGroupMembersTableViewController::headerRefreshing()
{
    // Cleared before the refresh starts; otherwise the load would find the flag set and show the
    // stored members again instead of fetching.
    ZQUtilities::setInteger(0, cacheKey());
    UIMainViewController::headerRefreshing();
}

// Shows the stored members when the flag is set and the team has some, and otherwise fetches,
// stores and shows them. The stored path finishes before returning; the fetch finishes in one of
// its two callbacks. Each way out ends the overlay, except for a reply overtaken by a newer load,
// which leaves it to that load.
void UIGroupMembersTableViewController::loadDataInner()
{
    WaitViewUtil::startLoading();
    if (!dataArray())
        setDataArray(std::make_shared<QVariantList>());
    // Numbers the loads so that only the newest may change the list. If load 1 is still waiting
    // when a pull-down starts load 2, reply 1 finds 1 against 2: its members are stored, but the
    // list is left alone. Reading from the database raises the number too, and so overtakes a
    // waiting fetch.
    const int generation = ++loadGeneration_;
    // Taken once and captured with the team, so that a failure clears the flag this load set, even
    // if the user or space has changed by then.
    const QString key = cacheKey();
    const qint64 team = groupId;
    if (ZQUtilities::integerForKey(key) != 0) {
        const auto db = DBUtil::sharedDB();
        const QVariantList stored = db ? db->loadUsersByType(kTeamType, team) : QVariantList();
        // The flag is one for every team: a team the database holds no
        // members of was never fetched, and is fetched rather than shown empty.
        if (!stored.isEmpty()) {
            endLoading(true);
            WaitViewUtil::endLoading();
            processDatas(stored);
            tableView()->reloadData();
            return;
        }
    }
    // Set before the reply is in. Another opening meanwhile may find no stored members for its
    // team, and then fetches for itself.
    ZQUtilities::setInteger(1, key);
    QPointer<UIGroupMembersTableViewController> self(this);
    AUserService::userBaseInfoListInGroup(
        team,
        [self, generation, team](const QVariant& value) {
            // A reply that is not a list becomes an empty one: nothing is stored, and the list is
            // shown without members.
            QVariantList list;
            for (const QVariant& entry : value.toList()) {
                const QVariantMap member = teamMember(entry.toMap(), team);
                if (!member.isEmpty())
                    list.append(member);
            }
            // Stored even when the list has gone: the members are the team's.
            if (const auto db = DBUtil::sharedDB(); db && !list.isEmpty())
                db->saveTypeUsers(list);
            // The number can be read only while the list exists; when it has gone, the code goes
            // on to end the overlay.
            if (self && generation != self->loadGeneration_)
                return;
            // The overlay is the whole window's: it goes also when the list has gone.
            WaitViewUtil::endLoading();
            if (!self)
                return;
            self->processDatas(list);
            self->endLoading(false);
            self->tableView()->reloadData();
        },
        [self, generation, key](const std::shared_ptr<ErrorModel>&) {
            // An overtaken failure must not clear the flag, which now belongs to the newer load.
            if (self && generation != self->loadGeneration_)
                return;
            // Cleared, so the next opening asks again instead of reading
            // lists that never came.
            ZQUtilities::setInteger(0, key);
            WaitViewUtil::endLoading();
            if (self)
                self->endLoading(false);
        });
}

void UIGroupMembersTableViewController::processDatas(const QVariantList& list)
{
    QVariantList marked;
    for (const QVariant& entry : list) {
        QVariantMap member = entry.toMap();
        // The mark is worked out afresh at each load and put on a copy; the entries of `list` stay
        // as they came.
        member.insert(QStringLiteral("selected"), isSelectedMember(member) ? 1 : 0);
        marked.append(member);
    }
    const PinyinSections::Sections cut = PinyinSections::sectioned(marked);
    auto sections = std::make_shared<QVariantList>();
    // Wrapped in a QVariant on purpose: appending a QVariantList directly would add its members
    // one by one and lose the sections.
    for (const QVariantList& section : cut.sections)
        sections->append(QVariant(section));
    // Titles and sections come from the same cut and are replaced together, so that title i keeps
    // belonging to section i.
    arrayOfCharacters = cut.titles;
    setDataArray(sections);
}

bool UIGroupMembersTableViewController::isSelectedMember(const QVariantMap& member) const
{
    // Without digits nobody is matched: two members lacking a number are not the same person.
    const QString digits = NSMutableArrayAddMember::getMobile(member);
    if (digits.isEmpty() || !members)
        return false;
    // People are compared by number alone, so two entries that share one are both marked, whatever
    // their names.
    for (const QVariant& entry : *members)
        if (NSMutableArrayAddMember::getMobile(entry.toMap()) == digits)
            return true;
    return false;
}




double UIGroupMembersTableViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* UIGroupMembersTableViewController::cellForRowAtIndexPath(UITableView* table,
                                                                          const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kRowId, indexPath);
    if (auto* row = qobject_cast<UIChooseMembersCell*>(cell))
        row->updateData(recordAt(indexPath));
    return cell;
}

double UIGroupMembersTableViewController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }




void UIGroupMembersTableViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UIApplication::sharedApplication().endEditing();
    table->deselectRowAtIndexPath(indexPath, false);
    const QVariantMap member = recordAt(indexPath);
    // An empty record chooses nothing and leaves the list open, since an empty result would look
    // like a cancel to `onChoose`.
    if (!member.isEmpty())
        finish({member});
}

void UIGroupMembersTableViewController::cancelChoose() { finish({}); }

void UIGroupMembersTableViewController::finish(const QVariantList& chosen)
{
    // A second tap, or "取消" while the dismissal is still running, ends here, so `onChoose` is not
    // called twice.
    if (finished_)
        return;
    finished_ = true;
    // The callback is copied and the lambda holds no `this`, so it can still run if the list is
    // destroyed by the end of the dismissal.
    auto callback = onChoose;
    // Inside a navigation container the container is what was presented, so it is dismissed;
    // without one the list dismisses itself.
    UIViewController* shown = navigationController() ? static_cast<UIViewController*>(navigationController()) : this;
    shown->dismissViewController(true, [callback, chosen] {
        if (callback)
            callback(chosen);
    });
}
