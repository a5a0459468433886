#pragma once

#include "ui/UITableViewCell.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

class IMUnreadMessage;
class UIAvatarImageView;
class UIBadageView;
class UIGroupAvatarImageView;
class UILabel;

// A row of the recent conversations: picture, name, digest of the last
// message, its time, the mute mark and the unread badge. The record is
// drawn at every layout pass.
class UIRecentlyTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "UIRecentlyTableViewCell";
    static constexpr double kRowHeight = 60;
    static constexpr const char* kAtPrefix = "[有人@我] ";

    explicit UIRecentlyTableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                     QWidget* parent = nullptr);
    ~UIRecentlyTableViewCell() override;

    // Stores the record; it shows at the next layout.
    void setModel(const std::shared_ptr<IMUnreadMessage>& model) { model_ = model; }
    std::shared_ptr<IMUnreadMessage> model() const { return model_; }

    UIGroupAvatarImageView* avatarImageView() const;
    UIAvatarImageView* noRemindWinImageView() const;
    UILabel* senderLabel() const;
    UILabel* contentLabel() const;
    UILabel* timeLabel() const;
    UIBadageView* badageView() const;

    // The moment the time texts are measured from (now when unset).
    std::function<QDateTime()> now;

    void layoutSubviews() override;
    void layoutItems();

    // The digest shown for a last message's text (null: "").
    static QString digestOf(const QVariant& msg);

private:
    void setup();

    QPointer<UIGroupAvatarImageView> avatarImageView_;
    QPointer<UIAvatarImageView> noRemindWinImageView_;
    QPointer<UILabel> senderLabel_;
    QPointer<UILabel> contentLabel_;
    QPointer<UILabel> timeLabel_;
    QPointer<UIView> lineView_;
    QPointer<UIBadageView> badageView_;
    std::shared_ptr<IMUnreadMessage> model_;
};
