#pragma once

#include "im/choosers/PinyinSectionedList.h"
#include "im/choosers/SectionListSearch.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"
#include "ui/UISearchBar.h"
#include "ui/UITableViewCell.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

class UIAvatarImageView;
class UIImageView;

// One row of the phone-book chooser: text avatar (or picture), name, number
// and the tick. "enabled" "0" draws the locked tick ("btn_img_5_d" when
// ticked, "btn_img_5_dd" when not).
class UIChooseMembersCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIChooseMembersCell";
    UIChooseMembersCell(CellStyle style, const QString& reuseIdentifier);

    void updateData(const QVariantMap& record);

    UIButton* chooseButton = nullptr;
    UIAvatarImageView* avatarImageView = nullptr;
    UILabel* avatarLabel = nullptr;
    UILabel* nameLabel = nullptr;
    UILabel* phoneLabel = nullptr;
};

// One chosen person's round text avatar in the bar's strip.
class UIMemberChooseCollectionViewCell final : public UIView {
    Q_OBJECT
public:
    explicit UIMemberChooseCollectionViewCell(const QRectF& frame, const QVariantMap& record);
    UIAvatarImageView* avatar = nullptr;
    UILabel* avatarLabel = nullptr;
    QVariantMap dataDic;
};

// The phone-book chooser's bottom bar: the chosen people's avatars by slot
// and the OK button. People are told apart by their phone digits.
class UIMemberChooseToolbar final : public UIView {
    Q_OBJECT
public:
    explicit UIMemberChooseToolbar(const QRectF& frame);

    void addMember(const QVariantMap& record, int index);
    void removeMember(const QVariantMap& record);
    void startButtonAction();
    // The phone digits of the avatars shown, left to right.
    QStringList shownMobiles() const;

    UIButton* chooseButton = nullptr;
    UIScrollView* scrollView = nullptr;
    UIImageView* defaultView = nullptr;
    std::function<void()> onChoose;
    std::shared_ptr<QVariantList> dataArray;
};

// Picks up to nine people of the device's address book (one row per phone
// number) in pinyin letter sections. `selectedMembers` is the opener's
// locked preselection and counts towards the nine; OK hands `members` to
// `onChoose` and leaves closing to the opener. Every load also refreshes
// the IM database's copy of the phone book. Main thread.
class UIABContactsViewController : public PinyinSectionedList {
    Q_OBJECT
public:
    static constexpr int kMaxMembers = 9;
    static constexpr double kRowHeight = 50;
    static constexpr const char* kTheme = "#1cbf9b";

    explicit UIABContactsViewController(QObject* parent = nullptr);
    ~UIABContactsViewController() override;

    QVariantList selectedMembers;
    std::shared_ptr<QVariantList> members;
    std::function<void(const QVariantList&)> onChoose;
    int talkLinker = 0;
    QPointer<UIMemberChooseToolbar> chooseToolbar;

    void setTalkLinker(int value) { talkLinker = value; }
    void setSelectedMembers(const QVariantList& list) { selectedMembers = list; }
    void setOnChoose(std::function<void(const QVariantList&)> callback) { onChoose = std::move(callback); }

    // The address book's entries as phone-book records (one per number).
    static QVariantList addressBookRecords();

    bool prevInit() override;
    void viewDidLoad() override;
    void initBottomToolbarView() override;
    void initTableView() override;
    bool needFooterRefreshing() override { return false; }
    void headerRefreshing() override;
    void loadData() override { loadDataInner(); }
    void loadMoreData() override { loadDataInner(); }
    void loadDataInner();
    void loadABData();
    void processDatas(const QVariantList& records);
    void cancelChoose();
    void chooseAction();
    // The OK button's title for the current choice.
    QString okTitle() const;

    bool isSelected(const QVariantMap& record) const;
    bool isSelectedMember(const QVariantMap& record) const;

    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    void setRecordAt(const IndexPath& indexPath, const QVariantMap& record);
    // Writes the row's "selected" and "enabled" from the choice and the preselection.
    QVariantMap drawnRecord(QVariantMap record) const;
    void refreshOkButton();
    void showAvatar(const QVariantMap& record);

private:
    int loadGeneration_ = 0;
};

// The phone-book chooser with a search field on top; the search reads the
// IM database's copy of the phone book.
class UIABContactsSearchViewController final : public UIABContactsViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 26;

    explicit UIABContactsSearchViewController(QObject* parent = nullptr);

    QPointer<UISearchBar> searchBar;
    bool isSearching = false;
    std::shared_ptr<QVariantList> oldDataArray;
    QStringList oldCharacters;
    QVariantList searchDataArray;
    QString searchText;
    // Where the list stood when the search began.
    QPointF listPlace;

    void initTopToolbarView() override;
    bool needHeaderRefreshing() override { return !isSearching; }
    bool needFooterRefreshing() override { return false; }
    void loadData() override;

    void searchBarTextDidBeginEditing(UISearchBar* bar) override;
    void textDidChange(UISearchBar* bar, const QString& text) override;
    void searchBarSearchButtonClicked(UISearchBar* bar) override;
    void searchBarCancelButtonClicked(UISearchBar* bar) override;

    double heightForHeaderInSection(UITableView* tableView, int section) override;
    QString titleForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;

private:
    SectionListSearch::State searchState();
};
