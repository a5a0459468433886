#pragma once

#include "im/chat/UIMessageTableViewCellBase.h"
#include "im/client/MessengerEvents.h"
#include "kits/voice/KRVVoiceView.h"
#include "routes/Events.h"
#include "shell/messenger/UIBaseViewController.h"
#include "toolkit/bars/MessageInputBar.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/UITableViewMenu.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class IMMessageModel;
class UITapGestureRecognizer;

// The conversation screen: one one-to-one chat ("0", the colleague's IM
// user id), team group ("1", "g_" + id) or discussion group ("2", "tg_" +
// id). It pages its history between the IM database and the IM service
// (newest first in `dataArray`, oldest at the top of the table), groups
// messages by five minutes and fetches what a push announces.
class UIMessageDialogViewController final : public UIBaseViewController,
                                            public UIMessageTableViewCellBaseDelegate,
                                            public KRVVoiceViewDelegate,
                                            public VKRichTextViewDelegate,
                                            public UIMessageDialogToolbarDelegate,
                                            public UITableViewMenuDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIMessageDialogViewController";
    static constexpr const char* kDiscussionType = "2";
    static constexpr const char* kGroupPrefix = "g_";
    static constexpr const char* kGroupType = "1";
    static constexpr const char* kUserType = "0";
    static constexpr int kPageSize = 26;
    static constexpr qint64 kGroupSeconds = 300;

    explicit UIMessageDialogViewController(QObject* parent = nullptr);
    ~UIMessageDialogViewController() override;

    void initDiscussionDialog(const QString& title, const QString& groupId);
    void initGroupDialog(const QString& title, const QString& groupId);
    void initUserDialog(const QString& title, const QString& userId);

    // Set by the opener before the screen loads.
    bool hasNewMessage = false;
    // The send time of the conversation's last message as the opener knew it
    // (seconds since 1970); the screen keeps its own copy.
    QString sendtime;
    bool faceTojoinGroup = false;
    bool firstJoin = false;
    bool canPopBack = false;
    QString codeString;
    QString userId;

    QString dialogId() const { return dialogId_; }
    QString dialogType() const { return ftype_; }
    QString dialogTitle() const { return navTitle_; }
    QString fid() const { return fid_; }
    QString vc() const { return vc_; }
    bool isLoadingData() const { return isLoadingData_; }
    bool bSending() const { return bSending_; }
    // A notice for this conversation came while another screen covered it.
    bool haveNewMsg() const { return haveNewMsg_; }
    UITableView* dialogTableView() const { return dialogTableView_; }
    // The input bar, as the composer made it.
    MessageInputBar* messageToolbar() const { return messageToolbar_.data(); }
    KRVVoiceView* currentVoiceView() const { return currentVoiceView_; }
    // The records, newest first.
    QList<std::shared_ptr<IMMessageModel>> messages() const { return messages_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void updateNavTitle(const QString& title);
    void backLast();
    void buttonAction();

    // --- Paging.
    bool needFooterRefreshing() override { return true; }
    // The pull-up starts only when the user pushes the list's end upwards.
    void setupRefresh() override;
    void headerRefreshing() override { loadMoreData(); }
    void footerRefreshing() override { loadData(); }
    void loadData() override;
    void loadMoreData() override;
    void loadDBData();
    void loadDBMoreData();
    void loadDataInner(const QString& fid, const QString& start, qint64 moreId, qint64 count, bool includeSelf,
                       const QString& ftype);
    void processDataArrayRet(const QVariantList& rows, bool older);
    void processDateGroupFromIndex(qsizetype index);
    static std::shared_ptr<IMMessageModel> toMsg(const std::shared_ptr<IMMessageModel>& record);
    void scrollToBottom(bool animated);

    // --- Table.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    // A long-pressed row: never the edit menu.
    bool shouldShowMenuForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    // The reuse identifier of a record's row ("CELLLEmpty" for none).
    QString identifierFor(const std::shared_ptr<IMMessageModel>& record) const;

    // --- Row actions.
    void updateTableViewCell(UIMessageTableViewCellBase* cell) override;
    void showLocation(const QString& latitude, const QString& longitude, const QString& address,
                      double zoomLevel) override;
    bool voiceViewPlay(KRVVoiceView* view) override;
    // A tapped link opens linkAddress(its text) in the in-app page; nothing else does.
    void touchEndRun(VKRichTextView* view, const VKRichTextRunPtr& run) override;
    // The page a message's link opens: an http or https address, one that
    // starts with a host name ("www.example.com") read as https. The blanks
    // and a sentence's closing marks that the link pattern takes along
    // ("www.example.com," "(see http://example.com)") are no part of it. Any
    // other scheme ("javascript:", "file:", "tel:") gives an invalid address.
    static QUrl linkAddress(const QString& text);
    void sendMsgText(const QString& text) override;
    void sendMsgFile(const QVariant& file, int kind, const QString& duration) override;
    // Picked album items join this conversation's send queue, which lives
    // below the screen: pictures still being written when the chat closes
    // are sent all the same.
    void sendMsgFiles(const QVariantList& files) override;
    std::function<void(const QVariantList& files)> pickedFilesReceiver() override;
    void updateCurrentLocation(const QVariantMap& position) override;
    qint64 needProccessAt() override;
    void updateToolbarFrame(const QRectF& frame) override;
    void closeToolbar() override;
    void handleTap();

    // --- Sending and recall (UIMessageDialogSending.cpp).
    // Mentions encoded, then sent as a text.
    void sendMsg(const QString& text);
    void sendMsg(const QString& text, int kind);
    // Each picked member's "@" + name, matched as plain text ignoring case,
    // becomes "@" + id + "@@" + name + " ".
    QString processAt(const QString& text) const;
    void sendMsgSuccess(const QVariant& reply);
    void showDefaultSendError();
    void sendMessageForTypeSystem(bool first);
    // The current time in seconds for the two-minute recall; tests set it.
    std::function<qint64()> clock;
    // Own messages below the system kinds younger than two minutes.
    bool canRecall(const std::shared_ptr<IMMessageModel>& record) const;
    // Asks "撤销消息" and recalls on "撤销".
    void offerRecall(const std::shared_ptr<IMMessageModel>& record);
    void recallMessage(const std::shared_ptr<IMMessageModel>& record);

private:
    void watchSendQueue();
    void replayNoticeAfterSend();
    std::optional<Events::DialogMessageArrived> noticeDuringSend_;
    void setDialog(const QString& title, const QString& dialogId, const QString& fid, const QString& type);
    void initDialog();
    void newMsg(const Events::DialogMessageArrived& arrived);
    void stopVoice();
    void endRefreshing();
    void postUpdate(const Events::MessagesUpdated& update);
    bool isRefused() const;
    QString ownMuid() const;
    void layoutFrames();

    QString dialogId_;
    QString fid_;
    QString ftype_;
    QString navTitle_;
    QString vc_;
    QString sendtimeCopy_;
    bool isLoadingData_ = false;
    bool needBack_ = false;
    bool bSending_ = false;
    bool bHistory_ = false;
    bool haveNewMsg_ = false;
    bool refused_ = false;
    QPointer<UITableView> dialogTableView_;
    QPointer<MessageInputBar> messageToolbar_;
    QPointer<KRVVoiceView> currentVoiceView_;
    QList<std::shared_ptr<IMMessageModel>> messages_;
    bool listCreated_ = false;
};
