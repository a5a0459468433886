#pragma once

#include "ui/UIGestureRecognizer.h"
#include "ui/UITableViewCell.h"

class UIButton;
class UIImageView;
class UILabel;
class UIScrollView;
class UITextField;

// A row of the customer form: a title on the left and, after it, what the
// row shows: a text field, a label with a round picture (the owner), a
// sideways strip of pictures (the participants) or a picture. An arrow sits
// at the right edge of the rows that open a chooser, a button (duplicate
// check, coordinate) before it where the row has one. The views carry the
// form's tags. The strip's drag lives on the whole row and its touches reach
// the row, so a tap anywhere on the participants row chooses it.
class ZQCustomerFormCell final : public UITableViewCell, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    enum class Kind { Field, Owner, Participants, Picture };
    struct Look {
        Kind kind = Kind::Field;
        QString title;
        QString placeholder;
        int tag = 0;           // the field, picture or strip
        int labelTag = 0;      // the owner's name, the empty strip's hint
        int arrowTag = 0;      // 0: no arrow
        QString buttonTitle;   // empty: no button
        int buttonTag = 0;
        bool editable = true;  // the field takes typing
    };

    explicit ZQCustomerFormCell(const Look& look, QWidget* parent = nullptr);
    ~ZQCustomerFormCell() override;

    UILabel* titleLabel() const { return titleLabel_; }
    UITextField* field() const { return field_; }
    UILabel* valueLabel() const { return valueLabel_; }       // the owner's name
    UIImageView* picture() const { return picture_; }         // owner avatar or customer picture
    UIScrollView* strip() const { return strip_; }
    UILabel* placeholderLabel() const { return placeholder_; } // the empty strip's hint
    UIButton* button() const { return button_; }
    UIImageView* arrow() const { return arrow_; }

    // Shows or hides what only an editable form offers: arrow and button.
    void setEditingOffered(bool offered);

    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;

private:
    Look look_;
    UILabel* titleLabel_ = nullptr;
    UITextField* field_ = nullptr;
    UILabel* valueLabel_ = nullptr;
    UIImageView* picture_ = nullptr;
    UIScrollView* strip_ = nullptr;
    UILabel* placeholder_ = nullptr;
    UIButton* button_ = nullptr;
    UIImageView* arrow_ = nullptr;
};
