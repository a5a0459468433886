#pragma once

#include "ui/UIView.h"

#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <optional>

class UIButton;
class UIImageView;
class UILabel;
class UITableView;

// One row of a table. Subclasses put their views into contentView(); the
// built-in styles lay out a text label, a detail label and an image view:
//   Default:  image, text (left)
//   Value1:   text left, detail right (grey)
//   Value2:   text right-aligned in a narrow column (tint colour), detail after it
//   Subtitle: text with the detail below it
// The labels and the image view are made on first use. One removed from the
// content view comes back when it shows text (or an image) again.
//
// The cell draws its separator line along its bottom edge (the table says
// whether and in which colour); its inset follows separatorInset(). While
// highlighted or selected the cell shows its selected background (unless the
// selection style is None) and highlights the labels and image views in its
// content view.
//
// Swipe-to-delete: while the delete confirmation is shown the content slides
// left and a view named "UITableViewCellDeleteConfirmationView" holding the
// button "UITableViewCellDeleteConfirmationButton" (object names) stands at the
// right edge; deleteConfirmationButton() reaches the button, whose title,
// colour and width a subclass may change (in layoutSubviews after the base).
class UITableViewCell : public UIView {
    Q_OBJECT
public:
    enum class CellStyle { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
    enum class EditingStyle { None, Delete, Insert };
    // The states a cell moves through (flags).
    enum StateMask {
        StateDefaultMask = 0,
        StateShowingEditControlMask = 1 << 0,
        StateShowingDeleteConfirmationMask = 1 << 1,
    };

    explicit UITableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                             QWidget* parent = nullptr);
    ~UITableViewCell() override;

    CellStyle cellStyle() const;
    QString reuseIdentifier() const;
    // The table showing the cell, or null.
    UITableView* tableView() const;

    // --- Content.
    UIView* contentView() const;
    UILabel* textLabel();
    // Null for the default style, as on the phone.
    UILabel* detailTextLabel();
    UIImageView* imageView();

    // --- Accessory at the right edge; a custom view replaces the standard one.
    AccessoryType accessoryType() const;
    void setAccessoryType(AccessoryType type);
    UIView* accessoryView() const;
    void setAccessoryView(UIView* view);     // the cell owns it

    // --- Backgrounds and selection.
    UIView* backgroundView() const;
    void setBackgroundView(UIView* view);    // the cell owns it
    UIView* selectedBackgroundView() const;
    void setSelectedBackgroundView(UIView* view);
    SelectionStyle selectionStyle() const;
    void setSelectionStyle(SelectionStyle style);
    bool isSelected() const;
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const;
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // --- Separator and margins.
    // The cell's own inset, else the table's (moved to the text when an image shows).
    QMarginsF separatorInset() const;
    void setSeparatorInset(const QMarginsF& inset);
    QMarginsF layoutMargins() const;
    void setLayoutMargins(const QMarginsF& margins);
    bool preservesSuperviewLayoutMargins() const;
    void setPreservesSuperviewLayoutMargins(bool preserves);

    // --- Editing.
    bool isShowingDeleteConfirmation() const;
    // The delete button while the confirmation shows (or is being swiped in), else null.
    UIButton* deleteConfirmationButton() const;
    // Called before the cell enters or leaves a state (StateMask flags) and after it did.
    virtual void willTransitionToState(int state);
    virtual void didTransitionToState(int state);

    // Called when the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    friend class UITableView;
    // How the table wants the cell's separators drawn.
    struct SeparatorLook {
        bool bottom = true;
        bool bottomFullWidth = false;
        bool top = false;
        QColor color;
        QMarginsF tableInset;
    };
    void setReuseIdentifier(const QString& identifier);
    void setSeparatorLook(const SeparatorLook& look);
    void setTrailingInset(double inset);
    // Swipe-to-delete: how far the content is moved left (0: closed).
    void setSwipeOffset(double offset);
    double swipeOffset() const;
    double deleteConfirmationWidth() const;
    UIButton* ensureDeleteConfirmation(const QString& title);
    void removeDeleteConfirmation();
    void setDeleteConfirmationShown(bool shown);

    void layoutStandardViews(const QRectF& content);
    QRectF accessoryFrame(double trailing) const;
    void updateStandardAccessory();
    void highlightContent(bool highlighted);
    bool showsSelection() const;

    CellStyle style_ = CellStyle::Default;
    QString reuseIdentifier_;
    UIView* contentView_ = nullptr;
    QPointer<UILabel> textLabel_;
    QPointer<UILabel> detailTextLabel_;
    QPointer<UIImageView> imageView_;
    AccessoryType accessoryType_ = AccessoryType::None;
    QPointer<UIView> accessoryView_;
    QPointer<UIView> standardAccessory_;
    QPointer<UIView> backgroundView_;
    QPointer<UIView> selectedBackgroundView_;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    std::optional<QMarginsF> separatorInset_;
    QMarginsF layoutMargins_;
    bool preservesMargins_ = true;
    SeparatorLook separator_;
    QWidget* topLine_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    double trailingInset_ = 0;
    double swipeOffset_ = 0;
    bool showingDeleteConfirmation_ = false;
    QPointer<UIView> deleteConfirmationView_;
    QPointer<UIButton> deleteButton_;
};
