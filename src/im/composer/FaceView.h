#pragma once

#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class FaceView;

// What the emoji grid tells its owner; both default to doing nothing.
class FaceViewDelegate {
public:
    virtual ~FaceViewDelegate() = default;
    // An emoji was touched: its name as the face list gives it ("微笑").
    virtual void addFace(FaceView* view, const QString& imageName);
    // The delete key was touched: its name ("删除").
    virtual void deleteFace(FaceView* view, const QString& imageName);
};

// Every page of the emoji grid side by side in one wide view: C columns
// (C fits the screen's width), 3 rows of 43-point cells, each page ending
// with the delete key. A touch goes down to the delegate at once; the
// touched emoji joins the recent list kept under "RecentFaceArray".
class FaceView final : public UIView {
    Q_OBJECT
public:
    static constexpr int kRows = 3;
    static constexpr double kCell = 43;
    static constexpr double kInset = 9;
    static constexpr double kImage = 24;
    static constexpr int kHeight = 172;
    static constexpr int kRecentLimit = 4;
    static constexpr const char* kRecentKey = "RecentFaceArray";
    static constexpr const char* kDeleteImage = "shanchu";
    static constexpr const char* kDeleteName = "删除";

    // Pages the resource's face list; the frame given is replaced by the grid's.
    explicit FaceView(const QRectF& frame = {}, QWidget* parent = nullptr);
    // Pages the list given (entries with "name" and "img", the delete key last).
    explicit FaceView(const QVariantList& faceList, QWidget* parent = nullptr);
    ~FaceView() override;

    // Columns of a page on a screen `screenWidth` points wide.
    static int columns(double screenWidth);

    void loadData();
    QList<QVariantList> items() const { return items_; }
    // Hide QWidget's of the same names on purpose: the grid's own extent,
    // which the frame also has.
    int width() const { return width_; }
    int height() const { return height_; }
    int pages() const { return pages_; }
    QStringList recentFaceArray() const { return recentFaceArray_; }
    FaceViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(FaceViewDelegate* delegate) { delegate_.set(delegate); }

    // The name of the entry under `point` (this view's coordinates), "" for
    // none; an emoji touched is recorded as recent.
    QString touchFace(const QPointF& point);

    void drawRect(QPainter& painter, const QRectF& rect) override;
    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

private:
    void pageFaces(const QVariantList& faceList);
    void recordRecent(const QString& image);

    QList<QVariantList> items_;
    int width_ = 0;
    int height_ = kHeight;
    int pages_ = 0;
    QStringList recentFaceArray_;
    bool recentLoaded_ = false;
    WeakDelegate<FaceViewDelegate> delegate_;
};
