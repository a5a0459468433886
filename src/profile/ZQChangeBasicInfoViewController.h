#pragma once

#include "shell/ZQBaseViewController.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/UITextField.h"

#include <QPointer>
#include <QString>
#include <functional>

class UITextField;
class UITextViewPlaceholderLimit;

// Edits one text of the user's basic information and saves it before it
// hands it back: `h_vcType` 100 the name (a one-line field), 103 the
// signature (a multi-line view held to a weighted length of 100). The right
// item "确定" saves; the back button discards. Made from its resource
// "ZQChangeBasicInfoViewController"; the opener sets the type, the current
// text, the title and `backData`.
//
// An accepted save is stored as the login user's field and handed to
// `backData` even when the screen has gone meanwhile (the block decides
// whether its own opener still lives).
class ZQChangeBasicInfoViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQChangeBasicInfoViewController";
    static constexpr qint64 kName = 100;
    static constexpr qint64 kMobile = 101;
    static constexpr qint64 kEmail = 102;
    static constexpr qint64 kSignature = 103;
    static constexpr int kSignatureViewTag = 501;
    static constexpr int kSignatureLimit = 100;

    explicit ZQChangeBasicInfoViewController(QObject* parent = nullptr);
    ~ZQChangeBasicInfoViewController() override;

    qint64 h_vcType = 0;
    QString h_Text;
    std::function<void(qint64 type, const QString& text)> backData;

    UITextField* h_textFiled() const { return h_textFiled_; }
    UITextViewPlaceholderLimit* signatureView() const { return signatureView_; }
    QString placeholder() const { return placeholder_; }

    // The placeholder of a type: "姓名", "手机", "邮箱", "个性签名"; "" otherwise.
    static QString placeholderOfType(qint64 type);
    // The text without spaces and tabs at either end.
    static QString trimmed(const QString& text);

    void save();

    void viewDidLoad() override;

private:
    QPointer<UITextField> h_textFiled_;
    QPointer<UITextViewPlaceholderLimit> signatureView_;
    QString placeholder_;
};
