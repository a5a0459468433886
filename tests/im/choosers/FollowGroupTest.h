/*
 * Seeds the fake backend, puts one of three screens on the navigation stack and reads back what it
 * shows. A test first fills the store with groups(), or replaces the list reply with
 * listAnswers(), because an open helper pushes its screen and settles before it returns. The
 * screens come from the IOS8 resources through ResourceRegistry and get their fields before the
 * push. The remaining helpers read the open screen or tap in it, laying out the table before they
 * reach its cells or the collection view.
 */
#pragma once

// The follow-group list, one group's members and the name form, signed in
// as member 7 of space 42, against the fake IM model's follow groups.
#include "GroupChooserTest.h"
#include "ScreenDriverPickers.h"

#include "im/choosers/UIMyGroupAddViewController.h"
#include "im/choosers/UIMyGroupMembersViewController.h"
#include "im/choosers/UIMyGroupViewController.h"
#include "kits/cells/UIBasicSimpleTableViewCell.h"
#include "kits/cells/UIUserCollectionViewCell.h"
#include "profile/ZQProfileViewController.h"
#include "toolkit/views/UINameLabel.h"
#include "ui/ResourceRegistry.h"
#include "ui/UICollectionView.h"
#include "ui/UITextView.h"

class FollowGroupTest : public GroupChooserTest {
protected:
    // people() adds the colleagues that the group member ids refer to, so it has to follow the
    // base set-up that prepares the fake model.
    void SetUp() override
    {
        GroupChooserTest::SetUp();
        people();
    }
    // The person whose profile is on top, or "" when no profile is.
    QString profileOnTop() const
    {
        // The cast gives null for a screen of another class, and a null user also ends as an empty
        // string, so a test can compare the result without checking the screen first.
        auto* profile = qobject_cast<ZQProfileViewController*>(top());
        const RecordPtr user = profile ? profile->user() : RecordPtr();
        return user ? user->property("ID").toString() : QString();
    }

    // Two groups: "同事组" (11, 12, 13) and "空组".
    void groups()
    {
        im.addFollowGroup({.id = "81", .name = "同事组", .memberIds = {"11", "12", "13"}});
        im.addFollowGroup({.id = "82", .name = "空组"});
    }
    // The list answers `rows` as they are, whatever the store holds.
    void listAnswers(const QJsonArray& rows)
    {
        backend.onPost(im.path("user/getUserFollowGroup"), FakeBackend::jsonReply(rows));
    }
    UIMyGroupViewController* openList()
    {
        auto* list = ResourceRegistry::shared().make<UIMyGroupViewController>(
            QStringLiteral("IOS8"), QStringLiteral("UIMyGroupViewController"));
        navigation()->pushViewController(list, false);
        window->layoutIfNeeded();
        settle();
        return list;
    }
    // `own` switches adding, removing and renaming together; pass false for a group the user may
    // only look at. The title comes from the record's "name", so a record without one gives an
    // empty title.
    UIMyGroupMembersViewController* openMembers(const QVariantMap& record, bool own = true)
    {
        auto* members = ResourceRegistry::shared().make<UIMyGroupMembersViewController>(
            QStringLiteral("IOS8"), QStringLiteral("UIMyGroupMembersViewController"));
        members->dataDic = record;
        members->canAddMembers = own;
        members->canRemoveMembers = own;
        members->canEditGroupName = own;
        members->showTitle = record.value("name").toString();
        navigation()->pushViewController(members, false);
        window->layoutIfNeeded();
        settle();
        return members;
    }
    // The defaults, id 0 and no name, open the form without an existing group; pass both values to
    // open it on one.
    UIMyGroupAddViewController* openForm(qint64 id = 0, const QString& name = {})
    {
        auto* form = ResourceRegistry::shared().make<UIMyGroupAddViewController>(
            QStringLiteral("IOS8"), QStringLiteral("UIMyGroupAddViewController"));
        form->groupId = id;
        form->groupName = name;
        navigation()->pushViewController(form, false);
        window->layoutIfNeeded();
        settle();
        return form;
    }
    static QStringList listTexts(UITableView* table)
    {
        QStringList out;
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // A row whose cell is of another class adds an empty string, so positions in the
            // result still match row numbers.
            auto* cell = qobject_cast<UIBasicSimpleTableViewCell*>(cellAt(table, row));
            out.append(cell ? cell->leftLabel()->text() : QString());
        }
        return out;
    }
    // Returns null when the item has no visible cell or its cell is of another class. The
    // collection view must exist by the time the table has been laid out.
    static UIUserCollectionViewCell* tile(UIMyGroupMembersViewController* s, int item)
    {
        s->tableView()->layoutIfNeeded();
        s->groupMembersCollectionView->layoutIfNeeded();
        return qobject_cast<UIUserCollectionViewCell*>(s->groupMembersCollectionView->cellForItemAtIndexPath(IndexPath(0, item)));
    }
    // -1 means there is no collection view yet, which a test can tell from 0, an empty one.
    static int tiles(UIMyGroupMembersViewController* s)
    {
        return s->groupMembersCollectionView ? s->groupMembersCollectionView->numberOfItemsInSection(0) : -1;
    }
    bool tapTile(UIMyGroupMembersViewController* s, int item)
    {
        s->tableView()->layoutIfNeeded();
        const bool tapped = ScreenDriverPickers::tapItem(driver, s->groupMembersCollectionView, IndexPath(0, item));
        settle();
        return tapped;
    }
    // The names the member tiles show, in order.
    static QStringList tileNames(UIMyGroupMembersViewController* s)
    {
        QStringList out;
        // Starts after the leading action tiles: with 2 of them and 5 tiles in all, items 2 to 4
        // are read. Each of these must be a user cell, as the result of tile() is used without a
        // null check. Without a collection view the bound is -1 and the list stays empty.
        for (int i = s->actionTiles(); i < tiles(s); ++i)
            out.append(tile(s, i)->nameLabel->text());
        return out;
    }
    QString title() const { return top()->navigationItem()->title(); }
};
