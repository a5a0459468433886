#pragma once

#include "kits/cells/ContactFormCell.h"
#include "ui/UITextView.h"

class UIImageView;
class UITextField;

// The address row of the contact form (60 points): a text view of at most
// 68 weighted units (tag 528) over a placeholder line that shows while the
// address is empty. The return key ends typing instead of breaking the line.
class ZQContactAddresCell final : public ContactFormCell, public UITextViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactAddresCell";
    static constexpr const char* kReuseIdentifier = "contactAddresCell";
    static constexpr int kAddressTag = 528;
    static constexpr int kAddressLimit = 68;

    ZQContactAddresCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                        QWidget* parent = nullptr);
    ~ZQContactAddresCell() override;

    UITextView* iTextView() const { return iTextView_; }
    UITextField* iTextField() const { return iTextField_; }

    void cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record);
    void textViewEditChanged();

    void textViewDidEndEditing(UITextView* textView) override;
    bool textView(UITextView* textView, NSRange range, const QString& text) override;
    void layoutSubviews() override;

private:
    UIImageView* icon_ = nullptr;
    UITextField* iTextField_ = nullptr;
    UITextView* iTextView_ = nullptr;
};
