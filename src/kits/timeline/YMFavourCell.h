#pragma once

#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIImageView;
class UIScrollView;
class UIViewController;
class YMTextData;

// The likes row of a detail screen: a like icon and a scrolling strip of
// round avatars, each opening its user's profile on `controller`.
class YMFavourCell final : public UITableViewCell {
    Q_OBJECT
public:
    explicit YMFavourCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                          QWidget* parent = nullptr);

    UIImageView* listIcon() const { return listIcon_; }
    UIScrollView* scrollView() const { return scrollView_; }
    void setController(UIViewController* controller);

    // From the record's likers.
    void setFavourViewWith(const std::shared_ptr<YMTextData>& data);
    // From a briefing's likers (`favourArray`).
    void setBriefingFavourViewWith(const std::shared_ptr<YMTextData>& briefing);

private:
    void fillStrip(const ListPtr& likers);

    UIImageView* listIcon_ = nullptr;
    UIScrollView* scrollView_ = nullptr;
    QPointer<UIViewController> controller_;
};
