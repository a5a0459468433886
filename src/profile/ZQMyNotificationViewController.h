#pragma once

#include "shell/ZQListViewController.h"

#include <QVariantList>
#include <functional>

// The notice screen ("通知"), made from its resource
// "ZQMyNotificationViewController". `notiType` 1 to 4 picks the box shown
// first (简报, 记录, 客户, 其他). When it goes it hands its unread counts
// per box (element i for box i + 1, texts or numbers as received) to the
// block given to returnNotiArray.
class ZQMyNotificationViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQMyNotificationViewController";
    using ReturnNotiArray = std::function<void(const QVariantList& unread)>;

    explicit ZQMyNotificationViewController(QObject* parent = nullptr);
    ~ZQMyNotificationViewController() override;

    qint64 notiType = 0;
    void returnNotiArray(ReturnNotiArray block) { returnNotiArray_ = std::move(block); }
    // The unread counts per box as last received.
    QVariantList unreadArray() const { return unreadArray_; }
    void setUnreadArray(const QVariantList& unread) { unreadArray_ = unread; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    ReturnNotiArray returnNotiArray_;
    QVariantList unreadArray_;
};
