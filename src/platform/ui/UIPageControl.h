#pragma once

#include "ui/UIControl.h"

// A row of dots, one per page, the current one highlighted. A tap left or
// right of the current dot moves one page that way and sends ValueChanged.
class UIPageControl : public UIControl {
    Q_OBJECT
public:
    explicit UIPageControl(QWidget* parent = nullptr);
    explicit UIPageControl(const QRectF& frame, QWidget* parent = nullptr);
    ~UIPageControl() override;

    int numberOfPages() const;
    void setNumberOfPages(int pages);
    int currentPage() const;
    // Clamped to the pages; no ValueChanged.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const;
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const;
    void setPageIndicatorTintColor(const QColor& color);
    QColor currentPageIndicatorTintColor() const;
    void setCurrentPageIndicatorTintColor(const QColor& color);

    QSizeF sizeForNumberOfPages(int pages) const;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void endTracking(const UITouch& touch) override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QRectF dotRect(int page) const;

    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    QColor dotTint_;
    QColor currentTint_;
};
