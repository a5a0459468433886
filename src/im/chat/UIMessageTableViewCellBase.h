#pragma once

#include "foundation/IndexPath.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QVariant>
#include <memory>

class IMMessageModel;
class KRVVoiceView;
class UIAvatarImageView;
class UIButton;
class UIImageView;
class UILabel;
class UIMessageTableViewCellBase;
class UINameLabel;
class VKRichTextView;

// What a message row asks of its conversation screen.
class UIMessageTableViewCellBaseDelegate {
public:
    virtual ~UIMessageTableViewCellBaseDelegate() = default;
    // A picture row stored its picture's display size in its record.
    virtual void updateTableViewCell(UIMessageTableViewCellBase* cell) = 0;
    virtual void showLocation(const QString& latitude, const QString& longitude, const QString& address,
                              double zoomLevel) = 0;
};

// A message row: the time pill, the sender's avatar, the bubble's tail and
// the bubble, placed from the record's sizes (the cell measures nothing).
// Subclasses override setup (once, through prepare) and layoutItems (every
// layout pass), each running its base class's first.
class UIMessageTableViewCellBase : public UITableViewCell {
    Q_OBJECT
public:
    explicit UIMessageTableViewCellBase(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                        QWidget* parent = nullptr);
    ~UIMessageTableViewCellBase() override;

    // Guarded: a delegate that went away is none, so a late picture changes nothing.
    UIMessageTableViewCellBaseDelegate* delegate() const;
    void setDelegate(UIMessageTableViewCellBaseDelegate* delegate, QObject* owner);
    IndexPath indexPath;
    std::shared_ptr<IMMessageModel> model() const { return model_; }
    // Only stores the record; the next layout pass shows it.
    void setModel(const std::shared_ptr<IMMessageModel>& model) { model_ = model; }

    UILabel* timeLabel = nullptr;
    UIView* bgView = nullptr;
    UIImageView* arrowImageView = nullptr;
    UIAvatarImageView* avatarImageView = nullptr;
    UIView* messageView = nullptr;
    UINameLabel* userNameLabel = nullptr;
    VKRichTextView* messageLabel = nullptr;
    UIImageView* messageImageView = nullptr;
    UIButton* playButton = nullptr;
    KRVVoiceView* voiceView = nullptr;
    UIImageView* mapImageView = nullptr;
    UILabel* addressLabel = nullptr;
    UILabel* systemMessageLabel = nullptr;
    UIView* fileBgView = nullptr;
    UIImageView* fileImageView = nullptr;
    UILabel* fileDesLabel = nullptr;
    UILabel* fileSizeLabel = nullptr;

    // The address to load for an avatar value: 12 characters or more get
    // ".thumb.jpg?0" (once); anything else is logged and gives "".
    static QString processAvatar(const QVariant& avatar);
    // The time pill's text for a send date: "今天 HH:mm", "昨天 HH:mm" or the full date.
    static QString timeText(const QDateTime& sent);

    // Runs the most derived setup once (the table's factory calls it; the
    // first layout pass does when nobody did).
    void prepare();
    void layoutSubviews() override;

protected:
    virtual bool setup();
    virtual bool layoutItems();
    // The bubble's top below the time (T + 10; groups + 25 more).
    double timeBottom() const;
    // The time pill over the row (white on grey, centred on the screen),
    // as every row shows it, notices included.
    void addTimePill();

private:
    std::shared_ptr<IMMessageModel> model_;
    UIMessageTableViewCellBaseDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateOwner_;
    bool constructed_ = false;
};

// Other people's messages in one-to-one chats: avatar left, green bubble.
class UIMessageTableViewCellLeft : public UIMessageTableViewCellBase {
    Q_OBJECT
public:
    using UIMessageTableViewCellBase::UIMessageTableViewCellBase;

protected:
    bool setup() override;
    bool layoutItems() override;
};

// Other people's messages in groups: as Left with the sender's name, the
// bubble 25 points lower.
class UIMessageTableViewCellGroupLeft : public UIMessageTableViewCellLeft {
    Q_OBJECT
public:
    using UIMessageTableViewCellLeft::UIMessageTableViewCellLeft;

protected:
    bool setup() override;
    bool layoutItems() override;
};

// The user's own messages: avatar right, white bubble.
class UIMessageTableViewCellRight : public UIMessageTableViewCellBase {
    Q_OBJECT
public:
    using UIMessageTableViewCellBase::UIMessageTableViewCellBase;

protected:
    bool setup() override;
    bool layoutItems() override;
};
