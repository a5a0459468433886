/*
 * Lays a face list out in pages, draws them and turns a touch into a face's name. pageFaces fills
 * items_ and sets the view's size; drawRect and touchFace work out positions again from the
 * screen's width and columns(). All three must use the same column count, or a touch would name a
 * different face from the one drawn. touchesBegan passes the name to the delegate, after touchFace
 * has updated the recent list.
 */
#include "im/composer/FaceView.h"

#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "toolkit/richtext/FaceTable.h"
#include "ui/UIImage.h"
#include "ui/UIScreen.h"

#include <QPainter>
#include <QVariantMap>
#include <cmath>

namespace {

double screenWidth() { return UIScreen::mainScreen().bounds().width(); }

} // namespace

void FaceViewDelegate::addFace(FaceView*, const QString&) {}
void FaceViewDelegate::deleteFace(FaceView*, const QString&) {}

FaceView::FaceView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    loadData();
}

FaceView::FaceView(const QVariantList& faceList, QWidget* parent) : UIView(parent)
{
    pageFaces(faceList);
}

FaceView::~FaceView() = default;

int FaceView::columns(double screenWidth)
{
    // 19 points are left out of the cells' width: 375 gives floor(356 / 43) = 8 columns, 320 gives
    // 7. The minimum of 1 keeps the modulo in drawRect valid on a very narrow screen.
    return qMax(1, int(std::floor((screenWidth - 19) / kCell)));
}

void FaceView::loadData()
{
    pageFaces(FaceTable::faceList());
}

void FaceView::pageFaces(const QVariantList& faceList)
{
    const double w = screenWidth();
    // One cell per page is kept for the delete key: 8 columns by 3 rows leave 23 faces.
    const int perPage = columns(w) * kRows - 1;
    items_.clear();
    // Everything but the last entry are emoji; the last is the delete key,
    // which ends every page.
    for (qsizetype i = 0; i + 1 < faceList.size(); ++i) {
        // A page is opened only when a face needs it: 24 faces at 23 a page make pages of 23 and
        // 1.
        if (items_.isEmpty() || items_.last().size() >= perPage) {
            items_.append(QVariantList());
            items_.last().reserve(perPage + 1);
        }
        items_.last().append(faceList.at(i));
    }
    // A list with nothing but the delete key has no page to add it to, so pages_ stays 0.
    if (!faceList.isEmpty()) {
        for (QVariantList& page : items_)
            page.append(faceList.last());
    }
    pages_ = int(items_.size());
    width_ = int(w * pages_);
    height_ = kHeight;
    setFrame(QRectF(0, 0, width_, height_));
    setBackgroundColor(Qt::transparent);
    setNeedsDisplay();
}

void FaceView::drawRect(QPainter& painter, const QRectF&)
{
    const double w = screenWidth();
    const int c = columns(w);
    int column = 0;
    int row = 0;
    for (int p = 0; p < items_.size(); ++p) {
        for (const QVariant& entry : items_.at(p)) {
            const float offset = float(column) * float(kCell) + 9.5f + float(kInset);
            const QRectF target(p * w + offset, row * kCell + 18.5, kImage, kImage);
            UIImage::imageNamed(entry.toMap().value(QStringLiteral("img")).toString()).draw(painter, target);
            ++column;
            if (column % c == 0) {
                column = 0;
                ++row;
            }
            // The row returns to 0 only after a full page. That is enough, since the last page
            // alone can be short.
            if (row == kRows)
                row = 0;
        }
    }
}

QString FaceView::touchFace(const QPointF& point)
{
    const double w = screenWidth();
    const int c = columns(w);
    const int page = int(point.x() / w);
    // Touches in the side margins count for the nearest column. On a 375-point screen, x 480 is
    // page 1 and column int((480 - 384) / 43) = 2.
    const int column = qBound(0, int((point.x() - (kInset + page * w)) / kCell), c - 1);
    // Row 3 lies below the grid and never holds an entry.
    const int row = qBound(0, int((point.y() - kInset) / kCell), kRows);
    const int index = c * row + column;
    // The index check also covers the blank cells after the delete key on a short last page.
    if (page < 0 || page >= items_.size() || index >= items_.at(page).size())
        return QStringLiteral("");
    const QVariantMap entry = items_.at(page).at(index).toMap();
    recordRecent(entry.value(QStringLiteral("img")).toString());
    return entry.value(QStringLiteral("name")).toString();
}

void FaceView::recordRecent(const QString& image)
{
    // The stored list is the start, so a new grid adds to what earlier ones kept.
    if (!recentLoaded_)
        recentFaceArray_ = UserDefaults::standard().objectForKey(QLatin1String(kRecentKey)).toStringList();
    recentLoaded_ = true;
    // A face already listed keeps its place, and nothing is written.
    if (recentFaceArray_.contains(image) || image == QLatin1String(kDeleteImage))
        return;
    // The newest stands last, so the front is the oldest: a, b, c, d with e added becomes b, c, d,
    // e. The loop also shortens a stored list that is over the limit.
    while (recentFaceArray_.size() >= kRecentLimit)
        recentFaceArray_.removeFirst();
    recentFaceArray_.append(image);
    UserDefaults::standard().setObject(QLatin1String(kRecentKey), recentFaceArray_);
}

void FaceView::touchesBegan(const UITouch& touch)
{
    const QString name = touchFace(touch.locationInView(this));
    FaceViewDelegate* target = delegate_.get();
    // touchFace returns the delete key's name like a face's, so it has to be sorted out before
    // addFace.
    if (name == QString::fromUtf8(kDeleteName)) {
        if (target)
            target->deleteFace(this, name);
    } else if (target) {
        if (name.isEmpty())
            ZQLog(QStringLiteral("face点击空白位置哦"));
        else
            target->addFace(this, name);
    }
}

void FaceView::touchesMoved(const UITouch&) {}
void FaceView::touchesEnded(const UITouch&) {}
void FaceView::touchesCancelled(const UITouch&) {}
