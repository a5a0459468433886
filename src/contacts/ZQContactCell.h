#pragma once

#include "kits/cells/ContactFormCell.h"
#include "ui/UITextField.h"

#include <QStringList>

class UIImageView;

// A contact way of the contact form: 0 mobile, 1 phone, 2 e-mail, 3 WeChat,
// 4 QQ. The form passes its title entry [image name, placeholder]; what is
// typed is stored as it stands.
class ZQContactCell final : public ContactFormCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactCell";
    static constexpr const char* kReuseIdentifier = "contactCell";
    // The field of kind k has the tag kFieldTag + k.
    static constexpr int kFieldTag = 4311;

    ZQContactCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    ~ZQContactCell() override;

    quint64 iTextType = 0;

    UITextField* iTextTF() const { return iTextTF_; }
    UIImageView* iPicIV() const { return iPicIV_; }

    void cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record, const QStringList& array);

    void textFieldDidEndEditing(UITextField* textField) override;
    void layoutSubviews() override;

private:
    UITextField* iTextTF_ = nullptr;
    UIImageView* iPicIV_ = nullptr;
};
