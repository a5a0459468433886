#pragma once

#include "ui/UIView.h"

#include <QStringList>
#include <functional>

// The section index along the right edge of a table: its titles stacked in
// the middle; touching or dragging over a title reports its position.
class UITableViewIndex final : public UIView {
    Q_OBJECT
public:
    static constexpr double kWidth = 15;
    static constexpr const char* kSearchTitle = "{search}";

    explicit UITableViewIndex(QWidget* parent = nullptr);
    ~UITableViewIndex() override;

    QStringList titles() const;
    void setTitles(const QStringList& titles);
    QColor textColor() const;                // the tint colour unless set
    void setTextColor(const QColor& color);
    QColor indexBackgroundColor() const;
    void setIndexBackgroundColor(const QColor& color);
    QColor trackingBackgroundColor() const;
    void setTrackingBackgroundColor(const QColor& color);
    bool isTracking() const;

    // The title position at `y` (the view's coordinates), -1 for none.
    int indexAt(double y) const;
    // Where the title at `index` is drawn (the view's coordinates).
    QRectF rectForIndex(int index) const;
    void setSelectionHandler(std::function<void(int index)> handler);

    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double lineHeight() const;
    double firstTop() const;
    void choose(const UITouch& touch);

    QStringList titles_;
    QColor textColor_;
    QColor background_;
    QColor trackingBackground_;
    bool tracking_ = false;
    int lastIndex_ = -1;
    std::function<void(int)> handler_;
};
