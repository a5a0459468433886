#pragma once

#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

class UIControl;
class UIScrollView;
class UIView;

// The base of the colleague and department pickers. In choosing mode
// (isForSelect) each colleague row carries a check box; single choice hands
// the tapped colleague back at once and closes, multiple choice collects
// colleagues in selectedUsers, shows them as a strip of pictures at the
// bottom and hands them back from the strip's submit button. Colleagues in
// cannotReSelectUsers show as chosen and cannot be changed. In directory
// mode a tap opens the colleague's profile.
//
// A colleague is identified by the text of its ID; whether it is chosen is
// the record's own isSelected flag. Subclasses supply the rows and replace
// the hooks below; they set the inputs before the view loads.
class ZQSelectListViewController : public ZQListViewController {
    Q_OBJECT
public:
    using SelectUsersBlock = std::function<void(const QList<RecordPtr>& users)>;
    // The most colleagues a limited multiple choice takes.
    static constexpr qsizetype kAmountLimit = 9;
    static constexpr int kCounterTag = 987;
    static constexpr double kFooterHeight = 40;
    static constexpr double kPictureSide = 30;
    static constexpr double kPictureStep = 40;

    explicit ZQSelectListViewController(QObject* parent = nullptr);
    ~ZQSelectListViewController() override;

    bool isForSelect() const { return isForSelect_; }
    void setIsForSelect(bool on) { isForSelect_ = on; }
    bool isSingleSelect() const { return isSingleSelect_; }
    // On also turns choosing mode on; off leaves it as it is.
    void setIsSingleSelect(bool on);
    bool amountLimit() const { return amountLimit_; }
    void setAmountLimit(bool on) { amountLimit_ = on; }
    bool isIM() const { return isIM_; }
    void setIsIM(bool on) { isIM_ = on; }
    bool isMetingCall() const { return isMetingCall_; }
    void setIsMetingCall(bool on) { isMetingCall_ = on; }
    bool isSearching() const { return isSearching_; }

    // The picker keeps its own list of the same records: the caller's list
    // never changes, the records' flags are shared.
    const QList<RecordPtr>& selectedUsers() const { return selectedUsers_; }
    void setSelectedUsers(const QList<RecordPtr>& users) { selectedUsers_ = users; }
    const QList<RecordPtr>& cannotReSelectUsers() const { return cannotReSelectUsers_; }
    void setCannotReSelectUsers(const QList<RecordPtr>& users) { cannotReSelectUsers_ = users; }
    SelectUsersBlock selectUsersBlock() const { return selectUsersBlock_; }
    void setSelectUsersBlock(SelectUsersBlock block) { selectUsersBlock_ = std::move(block); }
    // Hands a picker pushed from this one the same way of choosing: choosing
    // mode, single choice, limit, and the chosen and locked colleagues.
    void passChoosingTo(ZQSelectListViewController* next) const;

    UIView* iTableFooterView() const;
    UIScrollView* iScrollView() const;
    // "n/9", n the number of selectedUsers.
    QString counterText() const;
    // Whether `a` and `b` stand for the same colleague.
    static bool sameUser(const RecordPtr& a, const RecordPtr& b);

    // --- Hooks.
    virtual void initData();
    virtual RecordPtr getCellModelForIndexPath(const IndexPath& indexPath);
    virtual void replaceModel(const RecordPtr& model, const IndexPath& indexPath);
    // `user` takes `selected` when its ID is that of someone in
    // selectedUsers or cannotReSelectUsers; otherwise it keeps its flag.
    virtual void setSelectedUser(const RecordPtr& user, bool selected);
    virtual void buildSelectFooter();
    virtual void buildScrollViewSubView();
    virtual void submitChoose(UIControl* sender);

    void viewDidLoad() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // A colleague row for `user`, in the current mode.
    UITableViewCell* userCell(UITableView* tableView, const RecordPtr& user);
    // Opens the colleague's profile (directory mode).
    void openProfile(const RecordPtr& user);
    // The choosing tap on the colleague at `indexPath`.
    void chooseUserAt(const IndexPath& indexPath);
    // Drops every entry with `user`'s ID from selectedUsers.
    void removeSelectedUser(const RecordPtr& user);
    // Whether `user`'s ID is that of someone chosen or locked.
    bool isChosenOrLocked(const RecordPtr& user) const;
    // Ticks follow the selection: each colleague of `rows` is marked chosen
    // exactly when isChosenOrLocked, which also turns ticks off.
    void markChosen(const QVariantList& rows) const;
    // Hands the colleague of a single choice to selectUsersBlock. The base
    // then leaves the stack; a picker whose block closes it overrides this.
    virtual void deliverSingleChoice(const RecordPtr& user);
    // Registers the row resources the base shows.
    void registerUserCells(UITableView* tableView);

    bool isSearching_ = false;
    QList<RecordPtr> selectedUsers_;
    QList<RecordPtr> cannotReSelectUsers_;

private:
    bool isForSelect_ = false;
    bool isSingleSelect_ = false;
    bool amountLimit_ = false;
    bool isIM_ = false;
    bool isMetingCall_ = false;
    SelectUsersBlock selectUsersBlock_;
    QPointer<UIView> iTableFooterView_;
    QPointer<UIScrollView> iScrollView_;
};
