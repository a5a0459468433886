#pragma once

#include "ui/UIButton.h"
#include "ui/UIView.h"

#include <QPointer>
#include <QString>
#include <functional>

// Measures of the option buttons, in points.
inline constexpr double kBFOptionLimitBtnImageWidth = 18;
inline constexpr double kBFOptionLimitBtnTitleFont = 8;
inline constexpr double kBFOptionLimitBtnCornerRadius = 12.5;
inline constexpr double kBFOptionLimitBtnTitleMargin = 5;
inline constexpr double kBFOptionLimitBtnLeftMargin = 8;

// A pill button of the option bar: an 18-point icon 8 points in from its left
// edge, then its title, 15 points kept free after the title.
class OptionLimitButton final : public UIButton {
    Q_OBJECT
public:
    explicit OptionLimitButton(const QRectF& frame, QWidget* parent = nullptr);

    // Icon and title rectangles inside the button's own bounds.
    QRectF imageRectForContentRect(const QRectF& contentRect) const override;
    QRectF titleRectForContentRect(const QRectF& contentRect) const override;
};

// A title with an 18-point arrow at its right, the title in the bold 20-point
// system font.
class DropdownButton final : public UIButton {
    Q_OBJECT
public:
    explicit DropdownButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // The width a dropdown button needs for `text`: its bold 20-point width
    // plus 21.6.
    static double textSizeWidthWithText(const QString& text);

    QRectF titleRectForContentRect(const QRectF& contentRect) const override;
    QRectF imageRectForContentRect(const QRectF& contentRect) const override;
    void layoutSubviews() override;
};

// The strip above the editor's keyboard toolbar: a white bar with the period
// button on the left, the visible-range button on the right and a hairline
// along its bottom. Each button is as wide as its title needs (at most 145
// points) and reports a tap with its title of that moment. Main thread.
class OptionLimitView final : public UIView {
    Q_OBJECT
public:
    using Select = std::function<void(const QString& title)>;

    static constexpr int kDateButtonTag = 4368;
    static constexpr int kLimitButtonTag = 4369;
    // Outer margin, button height, hairline height, title-measuring limit.
    static constexpr double kMargin = 10;
    static constexpr double kButtonHeight = 25;
    static constexpr double kLineHeight = 0.5;
    static constexpr double kTitleMeasureLimit = 130;
    static constexpr double kTitleRightMargin = 15;

    OptionLimitView(const QRectF& frame, const QString& dateTitle, const QString& limitTitle,
                    const QString& dateImage, const QString& limitImage, Select dateSelect, Select limitSelect,
                    QWidget* parent = nullptr);
    ~OptionLimitView() override;

    static OptionLimitButton* makeButtonWithFrame(const QRectF& frame, const QString& title, const QString& imageName,
                                                  const QColor& backgroundColor, OptionLimitView* target, int tag);

    Select dateSelect;
    Select limitSelect;

    UIView* lineView() const { return lineView_.data(); }
    OptionLimitButton* dateButton() const { return dateButton_.data(); }
    OptionLimitButton* limitButton() const { return limitButton_.data(); }

    // The single action of both buttons, chosen by the sender's tag.
    void selectDateButton(UIControl* sender);
    // A new title; the button is sized to it at once.
    void setDateButtonTitle(const QString& title);
    void setLimitButtonTitle(const QString& title);
    void setDateButtonEnabled(bool enabled);
    void setLimitButtonEnabled(bool enabled);
    QString getDateButtonTitle() const;
    QString getLimitButtonTitle() const;

    void layoutSubviews() override;

private:
    double buttonWidthFor(const OptionLimitButton* button) const;

    QPointer<UIView> lineView_;
    QPointer<OptionLimitButton> dateButton_;
    QPointer<OptionLimitButton> limitButton_;
};
