#pragma once

#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

class QVariantAnimation;
class UIPickerView;

// The columns (components) and rows of a picker. Defaults: one component, no rows.
//
// Naming as for tables: "pickerView:numberOfRowsInComponent:" is
// numberOfRowsInComponent(pickerView, component).
class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(UIPickerView* pickerView);
    virtual int numberOfRowsInComponent(UIPickerView* pickerView, int component);
};

// What a picker shows in its rows and what it tells when the user picks one.
class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual QString titleForRow(UIPickerView* pickerView, int row, int component);
    // Reported once the wheel the user turned has come to rest on `row`.
    virtual void didSelectRow(UIPickerView* pickerView, int row, int component);
    // 0 or less (the default): the components share the width equally.
    virtual double widthForComponent(UIPickerView* pickerView, int component);
    // 32 points by default.
    virtual double rowHeightForComponent(UIPickerView* pickerView, int component);
};

// Turning wheels, one per component, each with its selected row in the
// middle band. The user drags a wheel (it settles on the nearest row), taps a
// row above or below the band, or turns the mouse wheel; the delegate hears of
// the row the wheel settles on when it differs from the one before. Selecting
// from code reports nothing.
//
// A wheel keeps its selected row over reloads, moved into the new row range
// (0 when it had no rows before); a wheel without rows has the selected row -1.
class UIPickerView : public UIView {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kDefaultRowHeight = 32;

    explicit UIPickerView(QWidget* parent = nullptr);
    explicit UIPickerView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIPickerView() override;

    UIPickerViewDataSource* dataSource() const;
    void setDataSource(UIPickerViewDataSource* dataSource);
    UIPickerViewDelegate* delegate() const;
    void setDelegate(UIPickerViewDelegate* delegate);

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    QSizeF rowSizeForComponent(int component);
    // The title the delegate gives a row (for drivers and accessibility).
    QString titleForRow(int row, int component);

    void reloadAllComponents();
    void reloadComponent(int component);
    void selectRow(int row, int component, bool animated);
    int selectedRowInComponent(int component);

    bool showsSelectionIndicator() const;
    void setShowsSelectionIndicator(bool shows);

    // The rectangle (this view's coordinates) where a row of a component is
    // drawn now; empty when it is out of sight.
    QRectF rectForRow(int row, int component);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Component {
        int rows = 0;
        int selected = -1;
        double offset = 0;      // the row in the middle band, fractional while turning
        QPointer<QVariantAnimation> animation;
    };

    void init();
    void ensureLoaded();
    void loadComponent(int component);
    QRectF componentRect(int component);
    int componentAt(const QPointF& point);
    double rowHeight(int component);
    // Turns the wheel to `row`; reports it when the user did it and it is new.
    void settle(int component, int row, bool animated, bool byUser);
    void stopAnimation(Component& component);

    WeakDelegate<UIPickerViewDataSource> dataSource_;
    WeakDelegate<UIPickerViewDelegate> delegate_;
    QList<Component> components_;
    bool loaded_ = false;
    bool showsSelectionIndicator_ = true;

    // The drag in progress.
    int dragComponent_ = -1;
    double dragStartY_ = 0;
    double dragStartOffset_ = 0;
    double dragDistance_ = 0;
};
