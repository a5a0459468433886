#pragma once

#include "ui/UITableViewCell.h"
#include "ui/UITextView.h"

#include <QString>
#include <functional>

class UITextViewPlaceholderLimit;

// The payment form's remark row, made from the cell resource
// "ZQPaymentInputTableViewCell": a text view with the placeholder "备注"
// held to a weighted length of 200. The end of editing hands the text back
// ("" while only the placeholder shows).
class ZQPaymentInputTableViewCell final : public UITableViewCell, public UITextViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQPaymentInputTableViewCell";
    static constexpr const char* kLimitCount = "200";
    using ReturnText = std::function<void(const QString& text)>;

    explicit ZQPaymentInputTableViewCell(QWidget* parent = nullptr);
    ~ZQPaymentInputTableViewCell() override;

    static ZQPaymentInputTableViewCell* load();

    UITextViewPlaceholderLimit* rechTextView() const { return rechTextView_; }
    void returnTextViewText(ReturnText block) { returnText_ = std::move(block); }

    void textViewDidEndEditing(UITextView* textView) override;
    void layoutSubviews() override;

private:
    UITextViewPlaceholderLimit* rechTextView_ = nullptr;
    ReturnText returnText_;
};
