#pragma once

#include "ui/UIImage.h"
#include "ui/UITextField.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <memory>

class UIButton;
class UISearchBar;
class SearchFieldDelegate;

// What a search bar tells about its editing. Every answer defaults to yes.
// "searchBar:textDidChange:" is textDidChange(searchBar, searchText).
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(UISearchBar* searchBar);
    virtual void searchBarTextDidBeginEditing(UISearchBar* searchBar);
    virtual bool searchBarShouldEndEditing(UISearchBar* searchBar);
    virtual void searchBarTextDidEndEditing(UISearchBar* searchBar);
    // The user changed the text (never for setText()).
    virtual void textDidChange(UISearchBar* searchBar, const QString& searchText);
    // The keyboard's search key.
    virtual void searchBarSearchButtonClicked(UISearchBar* searchBar);
    virtual void searchBarCancelButtonClicked(UISearchBar* searchBar);
};

// A search field on a bar, with an optional cancel button ("取消") at its
// right. The bar's first subview holds the field and the cancel button (a
// UIButton), as on the phone, so code that walks the subviews finds them;
// cancelButton() reaches the button directly. The button's title is drawn in
// the bar's tint colour unless given a colour of its own.
//
// The bar does not resign the keyboard or hide the cancel button by itself:
// its delegate does what the screen wants.
class UISearchBar : public UIView {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 44;

    explicit UISearchBar(QWidget* parent = nullptr);
    explicit UISearchBar(const QRectF& frame, QWidget* parent = nullptr);
    ~UISearchBar() override;

    UISearchBarDelegate* delegate() const;
    void setDelegate(UISearchBarDelegate* delegate);

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);

    bool showsCancelButton() const;
    void setShowsCancelButton(bool shows, bool animated = false);
    UIButton* cancelButton() const;
    UITextField* searchField() const;

    UITextField::KeyboardType keyboardType() const;
    void setKeyboardType(UITextField::KeyboardType type);
    UITextField::ReturnKeyType returnKeyType() const;   // Search by default
    void setReturnKeyType(UITextField::ReturnKeyType type);

    // The bar's background: the image when set, else the bar tint, else the
    // view's background colour, else the default bar grey.
    UIImage backgroundImage() const;
    void setBackgroundImage(const UIImage& image);
    QColor barTintColor() const;
    void setBarTintColor(const QColor& color);

    // The tint of search bars made from now on (the phone's appearance proxy).
    static void setAppearanceTintColor(const QColor& color);
    static QColor appearanceTintColor();

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    friend class SearchFieldDelegate;
    void init();
    void placeSubviews();

    std::unique_ptr<SearchFieldDelegate> fieldDelegate_;
    WeakDelegate<UISearchBarDelegate> delegate_;
    UIView* content_ = nullptr;
    UITextField* field_ = nullptr;
    UIButton* cancel_ = nullptr;
    UIImage backgroundImage_;
    QColor barTint_;
    bool showsCancel_ = false;
};
