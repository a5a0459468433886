#pragma once

#include "kits/timeline/WFTextView.h"
#include "ui/UITableViewCell.h"

#include <functional>
#include <memory>

class UIImageView;
class UILabel;
class YMTextData;

// Kept for the hosts of the dynamics row; the row calls nothing on it.
class YMDynamicCellDelegate {
public:
    virtual ~YMDynamicCellDelegate() = default;
};

// The row of one dynamic: a type icon on a grey rail, the short date, and
// the event text whose spans go to `selDynamicBlock`.
class YMDynamicCell final : public UITableViewCell, public WFCoretextDelegate {
    Q_OBJECT
public:
    static constexpr int kTextTag = 2000;
    using SelDynamicBlock = std::function<void(const std::shared_ptr<WXClickModel>& item)>;

    explicit YMDynamicCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                           QWidget* parent = nullptr);

    UIImageView* listIcon() const { return listIcon_; }
    UILabel* listDate() const { return listDate_; }
    UILabel* listLine() const { return listLine_; }
    YMDynamicCellDelegate* delegate() const { return delegate_; }
    void setDelegate(YMDynamicCellDelegate* delegate) { delegate_ = delegate; }
    void setSelDynamicBlock(SelDynamicBlock block) { selDynamicBlock_ = std::move(block); }

    void setDynamicViewWith(const std::shared_ptr<YMTextData>& data);
    // The icon a code of the server names.
    static QString iconNameForCode(int code);

    void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;
    void longClickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;
    // An alert titled `text` with "好的", 0.2 s later.
    void clickMyself(const QString& text);

protected:
    void layoutSubviews() override;

private:
    UIImageView* listIcon_ = nullptr;
    UILabel* listDate_ = nullptr;
    UILabel* listLine_ = nullptr;
    YMDynamicCellDelegate* delegate_ = nullptr;
    SelDynamicBlock selDynamicBlock_;
    qreal dynamicHeight_ = 0;
};
