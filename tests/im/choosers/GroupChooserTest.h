/*
 * Opens the group chooser or the member adder on the test's own `chosen` list and reads table
 * rows, picked ids and sent requests back. Both open helpers set the modes and that shared list,
 * run the optional `init`, then push the screen, lay out the window and settle. What a screen adds
 * to or removes from the list is therefore visible to chosenIds() and to the next screen opened in
 * the same test. Tests should add people and groups to the fake model before opening a screen,
 * since settling gives its first requests time to finish.
 */
#pragma once

// The group chooser and the member adder in the whole client's setting,
// signed in as member 7 of space 42 (department 20), against the fake IM
// model's departments, teams and follow groups.
#include "ChooserTest.h"

#include "im/choosers/AddMemberController.h"
#include "im/choosers/ChooseGroupController.h"
#include "im/choosers/UIAddMemberSearchController.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

class GroupChooserTest : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // Set after the base set-up, which has to provide `delegate` first.
        delegate->setProfileModel(
            BaseModel::withContent<ProfileModel>(QVariantMap{{"muid", "7"}, {"uname", "李雷"}, {"dept_id", "20"}}));
    }

    ChooseGroupController* openGroups(int type, int fromType = 0,
                                      const std::function<void(ChooseGroupController*)>& init = {})
    {
        auto* groups = new ChooseGroupController;
        groups->type = type;
        groups->fromType = fromType;
        groups->members = chosen;
        // `init` runs after the defaults and before the push, so it can override a mode or swap
        // the list while the screen has not yet been shown.
        if (init)
            init(groups);
        navigation()->pushViewController(groups, false);
        window->layoutIfNeeded();
        settle();
        return groups;
    }
    // `Adder` lets a test open another adder class with the same steps; it must derive from
    // AddMemberController, because `init` takes that type.
    template <typename Adder = UIAddMemberSearchController>
    Adder* openAdder(int type, int editType, int fromType, const std::function<void(AddMemberController*)>& init = {})
    {
        auto* adder = new Adder;
        adder->type = type;
        adder->editType = editType;
        adder->fromType = fromType;
        adder->members = chosen;
        if (init)
            init(adder);
        navigation()->pushViewController(adder, false);
        window->layoutIfNeeded();
        settle();
        return adder;
    }
    // The texts the rows of a table show under `tag`, top to bottom.
    static QStringList rowTexts(UITableView* table, int tag = 2)
    {
        QStringList out;
        const int rows = table->numberOfRowsInSection(0);
        for (int row = 0; row < rows; ++row) {
            // Cells exist only for rows near the visible part, so each row is scrolled into view
            // before its cell is asked for.
            ScreenDriverTables::scrollToRow(table, IndexPath{0, row});
            UITableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, row});
            // A missing cell or a tag that is not a label gives an empty string, which keeps the
            // list as long as the table.
            auto* label = cell ? qobject_cast<UILabel*>(cell->viewWithTag(tag)) : nullptr;
            out.append(label ? label->text() : QString());
        }
        return out;
    }
    static UITableViewCell* cellAt(UITableView* table, int row)
    {
        ScreenDriverTables::scrollToRow(table, IndexPath{0, row});
        return table->cellForRowAtIndexPath(IndexPath{0, row});
    }
    bool tapRowOf(UITableView* table, const QString& text)
    {
        // The result tells whether a row with this text was found and tapped. Settling follows in
        // either case, so a failed tap does not leave work pending.
        const bool tapped = ScreenDriverTables::tapRow(driver, table, text);
        settle();
        return tapped;
    }
    // Colleagues 11 to 16 and me (7) in space 42.
    void people() { team(); }
    QStringList chosenIds() const
    {
        QStringList ids;
        // Ids keep the order of choosing, because the list is read as it stands.
        for (const QVariant& m : *chosen)
            ids.append(NSMutableArrayAddMember::getMemberId(m.toMap()));
        return ids;
    }
    QList<RecordedRequest> sent(const char* command) const { return backend.requestsTo(im.path(command)); }
    static QString fieldOf(const RecordedRequest& request, const char* name)
    {
        // The marker separates a field that was not sent from one sent empty, which would
        // otherwise both read as "".
        return request.field(QString::fromLatin1(name)).value_or(QStringLiteral("<none>"));
    }

    // Shared rather than copied: the test and the screens hold the same list, and it outlives a
    // screen that has been popped.
    std::shared_ptr<QVariantList> chosen = std::make_shared<QVariantList>();
};
