#pragma once

#include "pickers/ZQDiscussionPickerBase.h"

// The user's discussion groups ("讨论组"), opened from the company address
// book with its picker settings. Picking, a tap opens the group's member
// list; browsing, it opens the group's chat. The list is asked for once,
// when the view loads.
class ZQDiscussionListController final : public ZQDiscussionPickerBase {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQDiscussionListController";
    // The row layout: a group avatar (tag 1) and the name (tag 2).
    static constexpr const char* kRowResource = "contactMember";
    static constexpr int kAvatarTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr double kRowHeight = 50;

    explicit ZQDiscussionListController(QObject* parent = nullptr);
    ~ZQDiscussionListController() override;

    void requestDiscussionContact();

    void viewDidLoad() override;
    void submitChoose(UIControl* sender) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void configureCell(UITableViewCell* cell, const IndexPath& indexPath);
};
