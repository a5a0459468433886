#pragma once

#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIButton;
class UIImageView;
class UILabel;

// A row of the basic information: a title (tag 1000), a value (tag 1001)
// and an arrow button (tag 1004). Made from its resource
// "ZQBasicInfoTableViewCell", reused under that name.
class ZQBasicInfoTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBasicInfoTableViewCell";
    static constexpr int kTitleTag = 1000;
    static constexpr int kValueTag = 1001;
    static constexpr int kArrowTag = 1004;

    explicit ZQBasicInfoTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                                      QWidget* parent = nullptr);
    ~ZQBasicInfoTableViewCell() override;

    UILabel* titleLabel() const { return title_; }
    UILabel* valueLabel() const { return value_; }
    UIButton* arrowButton() const { return arrow_; }

    void layoutSubviews() override;

private:
    QPointer<UILabel> title_;
    QPointer<UILabel> value_;
    QPointer<UIButton> arrow_;
};

// The avatar row: a title, the picture (tag 1003) and the arrow button (tag
// 1004). Made from its resource "ZQBasicInfoPhotoTableViewCell".
class ZQBasicInfoPhotoTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBasicInfoPhotoTableViewCell";
    static constexpr int kPictureTag = 1003;
    static constexpr int kArrowTag = 1004;

    explicit ZQBasicInfoPhotoTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                                           QWidget* parent = nullptr);
    ~ZQBasicInfoPhotoTableViewCell() override;

    UILabel* titleLabel() const { return title_; }
    UIImageView* pictureView() const { return picture_; }
    UIButton* arrowButton() const { return arrow_; }

    void layoutSubviews() override;

private:
    QPointer<UILabel> title_;
    QPointer<UIImageView> picture_;
    QPointer<UIButton> arrow_;
};
