#include "im/composer/UIMessageDialogToolbar.h"

#include "ui/Style.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

namespace {

constexpr double kInset = 7;

} // namespace

UIMessageDialogToolbar::UIMessageDialogToolbar(QWidget* parent) : UIView(parent)
{
    setBackgroundColor(QColor(0xf4, 0xf4, 0xf6));
    inputTextView_ = new UITextView;
    inputTextView_->setFont(Style::systemFont(16));
    inputTextView_->setCornerRadius(4);
    inputTextView_->setBorderWidth(0.5);
    inputTextView_->setBorderColor(QColor(0xcc, 0xcc, 0xcc));
    addSubview(inputTextView_);
}

UIMessageDialogToolbar::~UIMessageDialogToolbar() = default;

void UIMessageDialogToolbar::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    inputTextView_->setFrame(QRectF(kInset, kInset, b.width() - 2 * kInset, b.height() - 2 * kInset));
}

void UIMessageDialogToolbar::bindPanViews(UIView*) {}

void UIMessageDialogToolbar::updateFrame(UIView* view)
{
    if (!view)
        return;
    QRectF frame = view->frame();
    frame.setBottom(this->frame().top());
    view->setFrame(frame);
}

void UIMessageDialogToolbar::closeInputToolbar(UIView* view)
{
    if (inputTextView_->isEditing()) {
        inputTextView_->endEditing(true);
        return;
    }
    updateFrame(view);
    if (auto* table = qobject_cast<UITableView*>(view)) {
        const int rows = table->numberOfSections() > 0 ? table->numberOfRowsInSection(0) : 0;
        if (rows > 0)
            table->scrollToRowAtIndexPath(IndexPath(0, rows - 1), UITableView::ScrollPosition::Bottom, true);
    }
}
