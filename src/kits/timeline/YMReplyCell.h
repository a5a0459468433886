/*
 * Declares a table cell that shows one comment and reports clicks in its text. The owner sets the
 * controller and the click block, then calls one of the two fill methods, which replace the text
 * view and refill the other views. The getters hand out the cell's own views, so changes made
 * through them last until the next fill overwrites them.
 */
#pragma once

#include "kits/timeline/WFTextView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

class UIImageView;
class UIImageViewEx;
class UILabel;
class UIViewController;
class YMTextData;

// One comment of a record or briefing in a detail screen's table: icon,
// avatar, name, date and the comment text, whose name spans go to `selReplyBlock`.
class YMReplyCell final : public UITableViewCell, public WFCoretextDelegate {
    Q_OBJECT
public:
    using SelReplyBlock = std::function<void(const std::shared_ptr<WXClickModel>& item)>;

    explicit YMReplyCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                         QWidget* parent = nullptr);

    UIImageView* replyIcon() const { return replyIcon_; }
    UIImageViewEx* userHeaderImage() const { return userHeaderImage_; }
    UILabel* userNameLbl() const { return userNameLbl_; }
    UILabel* replyDate() const { return replyDate_; }
    const QList<WFTextView*>& ymTextArray() const { return ymTextArray_; }
    // May be left unset or given an empty function; clicks are then ignored.
    void setSelReplyBlock(SelReplyBlock block) { selReplyBlock_ = std::move(block); }
    void setController(UIViewController* controller);

    void setReplyViewWith(const std::shared_ptr<YMTextData>& data, int index, int section);
    void setBriefingReplyViewWith(const std::shared_ptr<YMTextData>& data, int index, int section);

    void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;
    void longClickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;

private:
    UIImageView* replyIcon_ = nullptr;
    UIImageViewEx* userHeaderImage_ = nullptr;
    UILabel* userNameLbl_ = nullptr;
    UILabel* replyDate_ = nullptr;
    // Text views of the current comment: a fill empties the list first and then adds at most one.
    QList<WFTextView*> ymTextArray_;
    SelReplyBlock selReplyBlock_;
    // QPointer turns null when the controller is destroyed, so the cell does not keep it alive.
    QPointer<UIViewController> controller_;
};
