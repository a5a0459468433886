#pragma once

#include "im/choosers/UIChooseMemberSearchController.h"

// The messenger's contacts list ("联系人"): the colleague list, source bar
// and search of the search chooser, without tray, OK button, check marks or
// disclosure arrows; a tap on a colleague only closes the keyboard. With
// `fromType` 1 (its creation) a menu item shows "icon_menu_not" while other
// spaces have unread messages, and the list reloads on a space switch (at
// once while shown, otherwise on its next appearance). Pushed from the
// message centre it keeps no room for the tab bar.
class UIContactsSearchViewController final : public UIChooseMemberSearchController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIContactsSearchViewController";
    static constexpr const char* kRowResource = "contactMember";
    static constexpr const char* kRowIdentifier = "cell";
    static constexpr double kTabBarAllowance = 49;

    explicit UIContactsSearchViewController(QObject* parent = nullptr);
    ~UIContactsSearchViewController() override;

    bool prevInit() override;
    void viewWillAppear(bool animated) override;
    void initBottomToolbarView() override {}
    void initTableView() override;
    void relayout() override;
    void menuAction() {}
    void hasUnReadNot();
    void switchQz();
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    QString rowIdentifier() const override;
    QString rowResource() const override { return QString::fromLatin1(kRowResource); }
    void configureRow(UITableViewCell* cell, const QVariantMap& member) override;

private:
    void setMenuItem(const QString& imageName);
    bool isPushed() const;
};
