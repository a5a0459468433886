#pragma once

#include "ui/UIControl.h"
#include "ui/UIImage.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QStringList>
#include <functional>

class UILabel;
class WJScrollView;

// A row of switchable sections (titles, images, or an image with its title)
// with a selection indicator, above list and map screens. Screens make it
// with segmentedControl(), which applies the application's look. A tap on
// another section selects it and reports it (the value-changed event and
// the index-change block); a tap on the selected one reports nothing. The
// row scrolls when its sections are wider than the control.
//
// Each redraw builds one view per section (a label or an image view) and
// per divider inside the scroll view; the strip, box and arrow views of the
// indicator live as long as the control. Main thread.
class WJSegmentedControl final : public UIControl {
    Q_OBJECT
public:
    enum Type { TypeText = 0, TypeImages = 1, TypeTextImages = 2 };
    enum SelectionStyle { StyleTextWidthStripe = 0, StyleFullWidthStripe = 1, StyleBox = 2, StyleArrow = 3 };
    enum WidthStyle { WidthFixed = 0, WidthDynamic = 1 };
    enum IndicatorLocation { LocationUp = 0, LocationDown = 1, LocationNone = 2 };
    using IndexChangeBlock = std::function<void(int index)>;

    static constexpr double kImageTitleGap = 7;

    explicit WJSegmentedControl(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~WJSegmentedControl() override;

    // The factory every screen uses: titles in the application's look.
    static WJSegmentedControl* segmentedControl(const QRectF& frame, const QStringList& titles);
    static WJSegmentedControl* initWithSectionTitles(const QStringList& titles);
    static WJSegmentedControl* initWithSectionImages(const QList<UIImage>& images,
                                                     const QList<UIImage>& selectedImages);
    // Throws std::out_of_range when the image and title counts differ.
    static WJSegmentedControl* initWithSectionImages(const QList<UIImage>& images,
                                                     const QList<UIImage>& selectedImages,
                                                     const QStringList& titles);
    // Applies the defaults again (a control loaded from an interface resource).
    void awakeFromNib();

    QStringList sectionTitles() const;
    void setSectionTitles(const QStringList& titles);
    QList<UIImage> sectionImages() const;
    void setSectionImages(const QList<UIImage>& images);
    QList<UIImage> sectionSelectedImages() const;
    void setSectionSelectedImages(const QList<UIImage>& images);
    void setIndexChangeBlock(IndexChangeBlock block);

    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    QColor selectedTextColor() const;
    void setSelectedTextColor(const QColor& color);
    QColor selectionIndicatorColor() const;
    void setSelectionIndicatorColor(const QColor& color);
    QColor verticalDividerColor() const;
    void setVerticalDividerColor(const QColor& color);
    int type() const;
    void setType(int type);
    int selectionStyle() const;
    void setSelectionStyle(int style);
    int segmentWidthStyle() const;
    void setSegmentWidthStyle(int style);
    int selectionIndicatorLocation() const;
    // LocationNone also sets the indicator height to 0.
    void setSelectionIndicatorLocation(int location);
    bool userDraggable() const;
    void setUserDraggable(bool draggable);
    bool touchEnabled() const;
    void setTouchEnabled(bool enabled);
    bool showVerticalDivider() const;
    void setShowVerticalDivider(bool show);
    bool shouldAnimateUserSelection() const;
    void setShouldAnimateUserSelection(bool animate);
    double selectionIndicatorHeight() const;
    void setSelectionIndicatorHeight(double height);
    // Top and bottom unused; left and right widen each section's content.
    QMarginsF segmentEdgeInset() const;
    void setSegmentEdgeInset(const QMarginsF& inset);

    int selectedSegmentIndex() const;
    // Neither animates nor reports.
    void setSelectedSegmentIndex(int index);
    void setSelectedSegmentIndex(int index, bool animated);
    void setSelectedSegmentIndex(int index, bool animated, bool notify);
    // Sends the value-changed event (when in a superview), then calls the block.
    void notifyForSegmentChangeToIndex(int index);

    // --- Geometry.
    double segmentWidth() const;
    QList<float> segmentWidthsArray() const;
    int sectionCount() const;
    double totalSegmentedControlWidth() const;
    void updateSegmentsRects();
    void scrollToSelectedSegmentIndex();
    QRectF frameForSelectionIndicator() const;
    QRectF frameForFillerSelectionIndicator() const;
    void setArrowFrame();

    // --- Views (tests and subclasses).
    WJScrollView* scrollView() const;
    UIView* selectionIndicatorStripLayer() const;
    UIView* selectionIndicatorBoxLayer() const;
    UIView* selectionIndicatorArrowLayer() const;
    // The section and divider views of the last redraw.
    QList<UIView*> sectionViews() const;
    QList<UIView*> dividerViews() const;
    // Rebuilds the section views; places the indicator unless a selection
    // change moves it itself.
    void redraw(bool movesIndicator = true);

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void touchesEnded(const UITouch& touch) override;

private:
    void applyDefaults();
    QSizeF titleSize(int index) const;
    QSizeF imageSize(int index) const;
    double contentY(double contentHeight) const;
    double widthBefore(int index) const;
    double contentWidthOfSelection() const;
    bool fitted() const;
    void addDivider(double x, double y, double height);
    void addIndicatorViews();
    bool indicatorShown() const;
    void placeIndicator();
    UILabel* makeTitle(int index, const QRectF& frame);
    UIImage imageForSection(int index) const;
    int sectionAt(double x) const;

    QStringList sectionTitles_;
    QList<UIImage> sectionImages_;
    QList<UIImage> sectionSelectedImages_;
    IndexChangeBlock indexChangeBlock_;
    QFont font_;
    QColor textColor_;
    QColor selectedTextColor_;
    QColor selectionIndicatorColor_;
    QColor verticalDividerColor_;
    int type_ = TypeText;
    int selectionStyle_ = StyleTextWidthStripe;
    int segmentWidthStyle_ = WidthFixed;
    int selectionIndicatorLocation_ = LocationUp;
    bool userDraggable_ = true;
    bool touchEnabled_ = true;
    bool showVerticalDivider_ = false;
    bool shouldAnimateUserSelection_ = true;
    int selectedSegmentIndex_ = 0;
    double selectionIndicatorHeight_ = 5.0;
    QMarginsF segmentEdgeInset_;
    double segmentWidth_ = 0;
    QList<float> segmentWidthsArray_;
    WJScrollView* scrollView_ = nullptr;
    UIView* strip_ = nullptr;
    UIView* box_ = nullptr;
    UIView* arrow_ = nullptr;
    QList<UIView*> sectionViews_;
    QList<UIView*> dividerViews_;
};
