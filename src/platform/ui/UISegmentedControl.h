#pragma once

#include "ui/NSAttributedString.h"
#include "ui/UIControl.h"

#include <QHash>
#include <QStringList>

// A row of titled segments, one of them selected, drawn in the tint colour
// (outline and selected fill; titles in the tint, white when selected). A tap
// on another segment selects it and sends ValueChanged; a tap on the selected
// one, or setting the index from code, sends nothing.
class UISegmentedControl : public UIControl {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;
    static constexpr double kDefaultHeight = 29;

    explicit UISegmentedControl(const QStringList& items = {}, QWidget* parent = nullptr);
    UISegmentedControl(const QRectF& frame, const QStringList& items, QWidget* parent = nullptr);
    ~UISegmentedControl() override;

    int numberOfSegments() const;
    void insertSegmentWithTitle(const QString& title, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    QString titleForSegmentAtIndex(int index) const;
    void setTitle(const QString& title, int index);

    int selectedSegmentIndex() const;
    // kNoSegment, or an index out of range, selects nothing.
    void setSelectedSegmentIndex(int index);

    // The title's font (kFontAttributeName) and colour
    // (kForegroundColorAttributeName) in a state (normal or selected).
    void setTitleTextAttributes(const NSAttributedString::Attributes& attributes, State state);
    NSAttributedString::Attributes titleTextAttributes(State state) const;

    // Where a segment is drawn (this view's coordinates).
    QRectF rectForSegmentAtIndex(int index) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void touchesEnded(const UITouch& touch) override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QFont titleFont(bool selected) const;
    QColor titleColor(bool selected) const;

    QStringList titles_;
    int selected_ = kNoSegment;
    QHash<int, NSAttributedString::Attributes> attributes_;
};
