#pragma once

#include "calls/BindPhoneNumberViewController.h"
#include "routes/ChooserRoutes.h"
#include "routes/Events.h"
#include "shell/messenger/UIMainViewController.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

class ErrorModel;
class SecondTicker;
class TalkModel;
class UILabel;
class UIView;
struct Notification;

// The call screen of a multi-party call: `openType` 0 starts a new call with
// the people in `linker` (the caller first), 1 calls a past call's people
// again (`talk_id`), 2 returns to a running call (`session_id`). It shows the
// participants as tiles with the states the server pushes, a short log, and
// lets the caller hang people up, ring them again, add people, end or keep
// the meeting. Completions hold the screen weakly: what must outlive it (the
// stored session id, the list's update notice) is done without it.
class UIAppTootlePhoneViewController final : public UIMainViewController,
                                             public UICollectionViewDataSource,
                                             public UICollectionViewDelegateFlowLayout,
                                             public ChooseMemberDelegate,
                                             public BindPhoneNumberViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppTootlePhoneViewController";
    static constexpr int kCallAgain = 1;
    static constexpr int kRestore = 2;
    static constexpr int kNewCall = 0;
    static constexpr int kMaxParticipants = 10;
    static constexpr int kNoBoundMobile = 27002;
    static constexpr int kCannotGoOn = 27003;
    static constexpr int kCannotGoOnEither = 27012;
    static constexpr int kRedialRefused = 27000;
    static constexpr const char* kDismissNotification = "dismissTootle";

    explicit UIAppTootlePhoneViewController(QObject* parent = nullptr);
    ~UIAppTootlePhoneViewController() override;

    int openType = 0;
    qint64 talk_id = 0;
    QString session_id;
    QString caller;
    int callerType = 0;
    QString callerName;
    bool isDisconnect = false;
    qint64 taklingTime = 0;
    QStringList record;

    const QList<std::shared_ptr<TalkModel>>& linker() const { return linker_; }
    void setLinker(const QList<std::shared_ptr<TalkModel>>& linker) { linker_ = linker; }
    void setOpenType(int type) { openType = type; }

    UICollectionView* grid() const { return grid_; }
    UICollectionView* actionBar() const { return actionBar_; }
    UIView* tipView() const { return tipView_; }
    UIView* logView() const { return logView_; }
    bool isTimerRunning() const;
    // Its view is in a window and nothing covers it.
    bool isShowing() const;

    bool prevInit() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initBottomToolbarView() override;
    void relayout() override;
    // Whether the instruction panel shows now.
    bool panelShown() const;
    // The grid's row and the log's row together.
    static double rowsHeight();
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
    bool needAdjustTableViewByKeyboard() override { return false; }

    // --- The call.
    void talk();
    void reopenTalk();
    void restoreTalk();
    void back();
    void disconnect();
    void updateTalkTime();
    void refreshTitle();
    void dissmisTip();
    void hasNoBindPhoneAndBack();
    // The binding's end, either way: the binding closes, the call is not placed again.
    void onBind(BindPhoneNumberViewController* controller, bool finished) override;

    // --- The participants.
    int processTalkLogResultDic(const QVariantMap& data);
    void newTalkState(const Events::TalkStateChanged& changed);
    QString logsByType(int state, const QString& number, const QString& name, qint64 time);
    void reloadData();
    static bool isMobile(const QVariant& a, const QVariant& b);
    void addTalk(const QList<std::shared_ptr<TalkModel>>& people);
    void retTalk(const QList<std::shared_ptr<TalkModel>>& people);
    // Takes the participant by value: the list it comes from is replaced by
    // the redraw that runs before the sheet is built.
    void disconnectUser(std::shared_ptr<TalkModel> participant);

    // --- Chooser answers.
    void chooseMemberAction(const MemberList& members, MemberChoice choice) override;
    std::optional<bool> canSelect(const MemberRef& candidate, const MemberList& chosen) override;
    std::optional<qulonglong> maxCount() override;

    // --- Table: two rows, the grid and the log.
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // --- Grid and action bar.
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;
    QMarginsF insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                     int section) override;
    double minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                               int section) override;
    double minimumInteritemSpacingForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                                    int section) override;

private:
    void startTimer();
    void stopTimer();
    void back1();
    void cleanSame();
    // The participant of that number in the list as it is now (the last
    // one), else `fallback`.
    std::shared_ptr<TalkModel> participantOf(const QString& number, const std::shared_ptr<TalkModel>& fallback) const;
    void hideTip();
    void showTip();
    void redrawLog();
    void closeScreen(bool animated, bool postUpdate);
    void addTalkUsers(const QList<std::shared_ptr<TalkModel>>& people, bool again);
    static double gap();

    QList<std::shared_ptr<TalkModel>> linker_;
    std::unique_ptr<SecondTicker> timer_;
    QPointer<UIView> tipView_;
    // Whether the action bar was last laid out for the panel.
    bool actionBarForPanel_ = false;
    QPointer<UIView> logView_;
    QPointer<UICollectionView> grid_;
    QPointer<UICollectionView> actionBar_;
    bool logInFlight_ = false;
    bool logAgain_ = false;
    bool closing_ = false;
    // The container of the binding this screen presented.
    QPointer<UIViewController> binding_;
};
