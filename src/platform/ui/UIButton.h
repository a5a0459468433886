#pragma once

#include "ui/NSAttributedString.h"
#include "ui/UIControl.h"
#include "ui/UIImage.h"

#include <QHash>
#include <QMarginsF>

class UIImageView;
class UILabel;

// A button: per state a title, title colour, image and background image,
// shown by a title label and an image view (image on the left of the title,
// the pair centred by the content alignment). A state without a value of
// its own shows the normal state's. Subclasses move the title label and the
// image view by overriding titleRectForContentRect / imageRectForContentRect
// or layoutSubviews.
//
// Custom buttons darken their image while highlighted and dim it while
// disabled; system buttons draw their title in the tint colour and fade it
// while highlighted.
//
// A state may also carry an attributed title (fonts and colours per range).
// The most specific state decides: the current state's own attributed or
// plain title, else the normal state's; at the same state an attributed
// title wins over a plain one. An attributed title is drawn with its own
// colours in every state, so a highlight or a disable never repaints it in
// the title colour.
class UIButton : public UIControl {
    Q_OBJECT
public:
    enum class ButtonType { Custom, System };

    explicit UIButton(QWidget* parent = nullptr);
    explicit UIButton(const QRectF& frame, QWidget* parent = nullptr);
    explicit UIButton(ButtonType type, QWidget* parent = nullptr);
    ~UIButton() override;

    static UIButton* buttonWithType(ButtonType type, QWidget* parent = nullptr);
    ButtonType buttonType() const;

    void setTitle(const QString& title, State state = StateNormal);
    void setTitleColor(const QColor& color, State state = StateNormal);
    void setImage(const UIImage& image, State state = StateNormal);
    void setBackgroundImage(const UIImage& image, State state = StateNormal);
    // An empty text removes the state's attributed title.
    void setAttributedTitle(const NSAttributedString& title, State state = StateNormal);
    // The value set for exactly `state` (empty when none).
    QString titleForState(State state) const;
    QColor titleColorForState(State state) const;
    UIImage imageForState(State state) const;
    UIImage backgroundImageForState(State state) const;
    NSAttributedString attributedTitleForState(State state) const;

    // What the current state shows. currentTitle() is the shown text, also
    // when it comes from an attributed title.
    QString currentTitle() const;
    // The attributed title the current state shows (empty when it shows a
    // plain one).
    NSAttributedString currentAttributedTitle() const;
    QColor currentTitleColor() const;
    UIImage currentImage() const;
    UIImage currentBackgroundImage() const;

    UILabel* titleLabel() const;
    UIImageView* imageView() const;

    QMarginsF contentEdgeInsets() const;
    void setContentEdgeInsets(const QMarginsF& insets);
    QMarginsF titleEdgeInsets() const;
    void setTitleEdgeInsets(const QMarginsF& insets);
    QMarginsF imageEdgeInsets() const;
    void setImageEdgeInsets(const QMarginsF& insets);
    bool adjustsImageWhenHighlighted() const;
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const;
    void setAdjustsImageWhenDisabled(bool adjusts);

    virtual QRectF backgroundRectForBounds(const QRectF& bounds) const;
    virtual QRectF contentRectForBounds(const QRectF& bounds) const;
    virtual QRectF titleRectForContentRect(const QRectF& contentRect) const;
    virtual QRectF imageRectForContentRect(const QRectF& contentRect) const;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void stateDidChange() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void init(ButtonType type);
    void refresh();
    template <typename T>
    T valueFor(const QHash<int, T>& values) const;
    QSizeF titleSize() const;
    QSizeF imageSize() const;

    ButtonType type_ = ButtonType::Custom;
    QHash<int, QString> titles_;
    QHash<int, NSAttributedString> attributedTitles_;
    QHash<int, QColor> titleColors_;
    QHash<int, UIImage> images_;
    QHash<int, UIImage> backgrounds_;
    UILabel* titleLabel_ = nullptr;
    UIImageView* imageView_ = nullptr;
    QMarginsF contentInsets_;
    QMarginsF titleInsets_;
    QMarginsF imageInsets_;
    bool adjustsHighlighted_ = true;
    bool adjustsDisabled_ = true;
};
